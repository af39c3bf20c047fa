x := 'it''s' + #13#10 + $FF;
property P: Integer read F write F;
1..10 1.5e-3 // note
{$R+}
'open