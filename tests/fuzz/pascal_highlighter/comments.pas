unit A;
{ open comment
still (* x
asm mov ax, 1 { c }
end;
