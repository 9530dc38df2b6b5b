import sqlite3

connection = sqlite3.connect("bench.sqlite")
connection.execute("CREATE TABLE items (code INTEGER PRIMARY KEY, name TEXT)")
with connection:
    connection.executemany("INSERT INTO items VALUES (?, ?)", ((i, f"item {i}") for i in range(1, 100001)))
found = 0
for i in range(1, 100001):
    if connection.execute("SELECT name FROM items WHERE code = ?", (i,)).fetchone():
        found += 1
connection.close()
