class Bench:
    price = 2.5
    quantity = 3
    total = 0.0


for i in range(1000000):
    Bench.total = Bench.total + Bench.price * Bench.quantity
