local pieces = {}
for i = 1, 1000000 do
    pieces[i] = "x"
end
local s = table.concat(pieces)
