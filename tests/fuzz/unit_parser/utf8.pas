unit Fuzz;
interface
uses Äx, 😀y;