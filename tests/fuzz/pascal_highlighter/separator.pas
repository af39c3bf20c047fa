a b
c