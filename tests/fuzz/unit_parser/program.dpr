program P;
uses
  Forms,
  Unit1 in 'src\Unit1.pas' {Form1},
  U2 in {c}'lib/U2.pas';
begin end.
