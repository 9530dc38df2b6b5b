local rows = {}
for i = 1, 1000000 do
    rows[i] = {i * 7919 % 1000, i * 104729 % 1000, i}
end
table.sort(rows, function(x, y)
    if x[1] ~= y[1] then return x[1] < y[1] end
    if x[2] ~= y[2] then return x[2] < y[2] end
    return x[3] < y[3]
end)
