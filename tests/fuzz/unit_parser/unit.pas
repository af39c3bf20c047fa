unit Fuzz;
interface
uses SysUtils {$IFDEF X}, Foo{$ENDIF}, Classes;
implementation
uses Bar;
end.
