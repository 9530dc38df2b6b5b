rows = []
for i in range(1, 1000001):
    rows.append((i * 7919 % 1000, i * 104729 % 1000, i))
rows.sort(key=lambda row: (row[0], row[1]))
