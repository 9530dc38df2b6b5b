local bench = {price = 2.5, quantity = 3, total = 0}
for i = 1, 1000000 do
    bench.total = bench.total + bench.price * bench.quantity
end
