unit	Tabs;
interface	
uses	A,	B	in	'sub\B.pas'	{F}	,
	C;
implementation	// c
uses	D	;
end.
