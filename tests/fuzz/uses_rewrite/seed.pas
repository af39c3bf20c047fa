unit U;
interface
uses Foo in 'src\Foo.pas', Baz {c},
  A.B;implementation
uses Größe;
end.
