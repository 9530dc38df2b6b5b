"""node_client.py PORT SCENARIO [ARGUMENT...]: drives a node with Python's own client; a failed check raises."""

import contextlib
import os
import random
import resource
import socket
import sys
from xmlrpc.client import Binary, Fault, MultiCall, ServerProxy, dumps, loads

ADDRESS = ("127.0.0.1", int(sys.argv[1]))
OK = {"Code": 0, "Text": "OK"}
STRING, UNICODE = 7, 11
RUNNING, FINISHED = 2, 3

node = ServerProxy("http://%s:%d" % ADDRESS)


def check(actual, expected):
    assert actual == expected, "%.500r is not %.500r" % (actual, expected)


def check_failure(answer, text):
    assert answer["Code"] == 123 and text in answer["Text"], answer


def check_fault(call, code, text):
    try:
        answer = call()
    except Fault as fault:
        assert fault.faultCode == code and text in fault.faultString, fault
    else:
        raise AssertionError("no fault but %.500r" % (answer,))


def column(cells, wide=False, encoding=""):
    stored = [(cell or "").encode("utf-16-le" if wide else "latin-1") for cell in cells]
    width = max(map(len, stored)) + 2
    return {"data": Binary(b"".join(cell.ljust(width, b"\0") for cell in stored)),
            "nulls": Binary(bytes(cell is None for cell in cells)),
            "width": width, "dtype": STRING, "ptype": UNICODE if wide else STRING, "encoding": encoding}


def table(rows, *columns):
    return {"rows": rows, "cols": len(columns), "columns": list(columns)}


def cells(compact, rows):
    data, nulls, width = compact["data"].data, compact["nulls"].data, compact["width"]
    codec = "utf-16-le" if compact["ptype"] == UNICODE else "latin-1"
    return [None if row >= len(nulls) or nulls[row] else data[row * width:(row + 1) * width].decode(codec).rstrip("\0")
            for row in range(rows)]


def request(body, header="POST / HTTP/1.0"):
    return b"%s\r\nContent-Length: %d\r\n\r\n%s" % (header.encode(), len(body), body)


def exchange(message):
    """Sends raw bytes and answers all that comes back."""
    with socket.create_connection(ADDRESS) as connection:
        connection.sendall(message)
        connection.shutdown(socket.SHUT_WR)
        return connection.makefile("rb").read()


def result_of(response):
    return loads(response.split(b"\r\n\r\n", 1)[1])[0][0]


def new_project(path):
    handle = node.ems_project_new({})["Handle"]
    with open(path, encoding="utf-8") as definition:
        check(node.ems_project_setUpFromXML(handle, definition.read()), OK)
    return handle


def background_run(path):
    """Prints the performance table."""
    handle = new_project(path)
    check(node.ems_project_execute_async(handle), OK)
    while node.ems_project_wait(handle, 5) != OK:
        check(node.nms_ping(), OK)
    check(node.ems_project_status(handle), {**OK, "Status": FINISHED})
    check(node.ems_project_error_text(handle), {**OK, "ErrorText": ""})
    performance = node.ems_project_perfdata(handle)["table"]
    for row in zip(*(cells(one, performance["rows"]) for one in performance["columns"])):
        print("\t".join(cell or "" for cell in row))
    check(node.ems_project_close(handle), OK)


def close_during_run(path, output):
    handle = new_project(path)
    check(node.QVAN.ProjectExecFull(handle, 2), OK)
    while not os.path.exists(output) or os.path.getsize(output) == 0:
        check(node.nms_ping(), OK)
    check(node.ems_project_status(handle)["Status"], RUNNING)
    check_failure(node.ems_project_bind(0), "Invalid project handle")
    check_failure(node.ems_project_wait(handle, 1), "within the time given")
    check_failure(node.ems_project_prepare(handle), "busy")
    check(node.ems_project_close(handle), OK)
    check_failure(node.ems_project_status(handle), "GetStatus: Invalid session handle")


def method_frame(path):
    names = node.system.listMethods()
    check(len(names), 29 + 3)
    assert all(node.system.methodHelp(name) for name in names)
    check(node.system.methodHelp("nms_ping"), "Ping the server.")
    check(node.nms_ping("any", 1), OK)

    check(node.ems_project_new({}, 1), {"Code": 123, "Text": "Invalid number of parameters."})
    check_fault(node.ems_project_bind, 976, "type error")
    check_fault(lambda: node.ems_project_bind("1"), 976, "type error (binary)")
    check_failure(node.ems_project_finish(), "System Exception")
    check_fault(lambda: node.ems_project_new({"rows": "1"}), 15, "Unwrap: type error")
    check_failure(node.jms_var_set("v", {"rows": "1"}), "Unwrap: type error")
    check_fault(lambda: node.ems_project_setoptions(1), -1, "ems_project_setoptions: unknown method name")
    check(node.QVAN.ProjectSetOption(1, "a", []), OK)
    check_failure(node.QVAN.ProjectSetOption(1, "a"), "Invalid number of parameters.")

    refused = node.ems_project_new(table(1, column(["NoSuchOption"]), column(["1"])))
    check_failure(refused, "no valid option name")
    check(refused["Handle"], 0)
    check_fault(lambda: node.ems_project_setUpFromXML(node.ems_project_new({})["Handle"], "<PROJECT"), 15, "parser error")

    handle = new_project(path)
    check(node.ems_project_execfull(handle, 2), OK)  # Only 1 means the background.
    check(node.ems_project_status(handle)["Status"], FINISHED)

    calls = MultiCall(node)
    calls.ems_project_close(handle)
    calls.ems_project_close(handle)
    check([answer["Code"] for answer in calls()], [0, 123])


def job_variables():
    check(node.jms_status_get(), {**OK, "JobStatus": ""})
    check(node.jms_var_set("state", table(1, column(["größe <&>"], encoding="iso8859-1"))), OK)
    check(node.jms_status_get()["JobStatus"], "größe <&>")
    check(node.jms_var_set("state", table(1, column(["a\x1fb"]))), OK)
    check(node.jms_status_get()["JobStatus"], "a?b")
    check(cells(node.jms_var_get("state")["table"]["columns"][0], 1), ["a\x1fb"])
    check(node.jms_var_set("JobState", table(2, column(["Ω", None], wide=True))), OK)
    jobs = node.jms_list_jobs()["tabJobInfoList"]["columns"][0]
    check((jobs["data"], jobs["nulls"], jobs["description"]), (["Ω", ""], [0, 1], ""))
    check(node.jms_var_set("JobState", {}), OK)
    check(node.jms_list_jobs()["tabJobInfoList"], {"rows": 0, "cols": 0})
    check(node.jms_cancel_jobs(), OK)
    check(cells(node.jms_var_get("CANCEL")["table"]["columns"][0], 1), ["1"])


def large_variable():
    rows = 25000
    narrow = [None if row % 7 == 0 else "größe %d" % row for row in range(rows)]
    wide = [None if row % 5 == 0 else "Ωμέγα 😀 %060d" % row for row in range(rows)]
    message = request(dumps(("big", table(rows, column(narrow), column(wide, True))), "jms_var_set").encode())
    with socket.create_connection(ADDRESS) as connection:
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        cuts = [*range(80), *range(80, len(message), 100003), len(message)]
        for start, end in zip(cuts, cuts[1:]):
            connection.sendall(message[start:end])
            check(node.nms_ping(), OK)
        check(result_of(connection.makefile("rb").read()), OK)

    with socket.socket() as connection:
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
        connection.connect(ADDRESS)
        connection.sendall(request(dumps(("big",), "jms_var_get").encode()))
        pieces = []
        while piece := connection.recv(16384):
            pieces.append(piece)
            if len(pieces) % 16 == 1:
                check(node.nms_ping(), OK)
    response = b"".join(pieces)
    assert len(response) > 5_000_000
    check([cells(one, rows) for one in result_of(response)["table"]["columns"]], [narrow, wide])


def hostile_requests():
    most = 2**31 - 1
    for handle in (-1, 77, most, -most - 1):
        check_failure(node.ems_project_execute(handle, 0), "Execute: Invalid session handle")
    check_failure(node.ems_project_execute(node.ems_project_new({})["Handle"], 0), "not been prepared")

    for size in ({"rows": 1, "cols": most}, {"rows": most, "cols": 1}, {"rows": -1}, {"rows": 1, "cols": -1},
                 table(1, {"width": most}), table(1, {"width": -1}), table(1000, {"width": 2**20})):
        check_fault(lambda: node.ems_project_new(size), 15, "Unwrap: range error")

    nested = b"<methodName>nms_ping</methodName><params><param>" + b"<value><array><data>" * 100000
    check_fault(lambda: result_of(exchange(request(nested))), 976, "nested too deeply")
    check_fault(lambda: result_of(exchange(b"POST / HTTP/1.1\r\nX: " + b"x" * 1000000)), 976, "header is longer")
    check_fault(lambda: result_of(exchange(b"POST / HTTP/1.1\r\nContent-Length: %d\r\n\r\nx" % most)), 976, "is longer")

    stalled = []
    for _ in range(300):
        stalled.append(socket.create_connection(ADDRESS))
        stalled[-1].sendall(request(b"0123456789")[:-5])
        check(node.nms_ping(), OK)
    check(stalled[0].recv(1), b"")


def mutated_requests():
    options = table(2, column(["Name", "Description"]), column(["Ω", None], True))
    seeds = [dumps(params, name).encode() for name, params in [
        ("ems_project_new", (options,)), ("jms_var_set", ("JobState", options)), ("jms_list_jobs", ()),
        ("jms_var_get", ("JobState",)), ("jms_var_set", ("State", options)), ("jms_status_get", ()),
        ("ems_project_setUpFromXML", (1, '<PROJECT NAME="p"><INSTANCE COMPONENT="DATAMAPPER"/></PROJECT>')),
        ("ems_project_execfull", (2, 1)), ("ems_project_perfdata", (1,)), ("ems_project_close", (3,)),
        ("system.multicall", ([{"methodName": "nms_ping", "params": [1.5, True]}],))]]
    pieces = [b"", b"<", b">", b"&", b"\0", b"\xff", b"=", b"-", b"9", b"99999", b"<value>", b"</value>", b"<struct>"]
    chance = random.Random(8)

    def mutate(message):
        for _ in range(chance.randint(1, 3)):
            start = message.find(b">", chance.randrange(len(message))) + chance.choice([-2, 1, 1, 1, 2])
            message = message[:start] + chance.choice(pieces) + message[start + chance.choice([0, 1, 9]):]
        return message

    for number in range(3000):
        seed = chance.choice(seeds)
        if number % 10 == 0:
            exchange(request(seed)[:chance.randrange(60)] + mutate(seed))
        else:
            assert exchange(request(mutate(seed))).startswith(b"HTTP/1.1 200 OK")
    check(node.nms_ping(), OK)


def memory(process, kind):
    """In MiB: VmRSS now, or VmHWM, the peak."""
    with open("/proc/%s/status" % process) as status:
        line = next(line for line in status if line.startswith(kind + ":"))
    return int(line.split()[1]) // 1024


def start_endless_run(path, output):
    socket.setdefaulttimeout(60)
    handle = new_project(path)
    check(node.ems_project_execute_async(handle), OK)
    while not os.path.exists(output) or os.path.getsize(output) == 0:
        check(node.nms_ping(), OK)
    return handle


def patient_waits(path, output):
    """Waits hold nobody, end with their clients, and take only the times that the method documents."""
    handle = start_endless_run(path, output)

    def waiting(milliseconds):
        connection = socket.create_connection(ADDRESS)
        connection.sendall(request(dumps((handle, milliseconds), "ems_project_wait").encode()))
        return connection

    patient = [waiting(milliseconds) for milliseconds in (15000, 2**31 - 1, -1)]
    for _ in range(20):
        check(node.nms_ping(), OK)
    check(node.ems_project_status(handle)["Status"], RUNNING)
    for connection in patient:
        connection.close()
    check(node.nms_ping(), OK)

    check_failure(node.ems_project_wait(handle, -2), "out of range")
    check_failure(node.ems_project_wait(handle, 50), "within the time given")
    for milliseconds in (b"4294967296", b"-99999999999999999999", b"abc", b"1.5"):
        body = b"<methodName>ems_project_wait</methodName><params><param><value><i4>%d</i4></value></param>" \
               b"<param><value><i4>%s</i4></value></param></params>" % (handle, milliseconds)
        check_fault(lambda: result_of(exchange(request(body))), 976, "cannot be read")

    calls = [{"methodName": "nms_ping", "params": []}, {"methodName": "ems_project_wait", "params": [handle, -1]}]
    multicall = socket.create_connection(ADDRESS)
    multicall.sendall(request(dumps((calls,), "system.multicall").encode()))
    ended = waiting(-1)
    check(node.ems_project_cancel(handle), OK)
    first, second = result_of(multicall.makefile("rb").read())[1][0], result_of(ended.makefile("rb").read())
    check(sorted([first["Code"], second["Code"]]), [0, 123])
    check_failure(max(first, second, key=lambda answer: answer["Code"]), "within the time given")
    check(node.ems_project_close(handle), OK)

    with waiting(-1) as unknown:
        check_failure(result_of(unknown.makefile("rb").read()), "Wait: Invalid session handle")


def wait_at_shutdown(path, output):
    handle = start_endless_run(path, output)
    waiting = socket.create_connection(ADDRESS)
    waiting.sendall(request(dumps((handle, -1), "ems_project_wait").encode()))
    check(node.system.shutdown(), 1)
    with contextlib.suppress(ConnectionResetError):
        check(waiting.recv(1), b"")


def large_multicall(process, growth, left):
    """The answer to a multicall is bounded as the request is, and its memory returns when the client goes: the node
    grows by less than `growth` MiB, and keeps less than `left` of that."""
    growth, left = int(growth), int(left)
    socket.setdefaulttimeout(120)
    before = memory(process, "VmRSS")
    calls = 200000
    message = request(dumps(([{"methodName": "nms_ping", "params": [1]}] * calls,), "system.multicall").encode())
    assert len(message) > 30_000_000
    check(result_of(exchange(message)), [[OK]] * calls)
    check(node.nms_ping(), OK)
    peak, after = memory(process, "VmHWM"), memory(process, "VmRSS")
    assert peak < before + growth, (before, peak)
    assert after < before + left, (before, after)

    check(node.jms_var_set("big", table(1, column(["x" * 2**20]))), OK)
    calls = [{"methodName": "jms_var_get", "params": ["big"]}] * 120
    check_fault(lambda: result_of(exchange(request(dumps((calls,), "system.multicall").encode()))), 976,
                "would be longer than 134217728 bytes")
    check(node.system.multicall([{"methodName": "jms_var_get", "params": ["big"]}] * 2)[1][0]["Code"], 0)
    check(node.nms_ping(), OK)
    assert memory(process, "VmRSS") < before + left


def break_the_wait(process):
    """A process cannot wait for more sockets than it may open. Those closed first leave it room for its files."""
    connections = []
    for _ in range(200):
        connections.append(socket.create_connection(ADDRESS))
        check(node.nms_ping(), OK)
    for connection in connections[:100]:
        connection.close()
    check(node.nms_ping(), OK)
    resource.prlimit(int(process), resource.RLIMIT_NOFILE, (80, 80))
    with contextlib.suppress(ConnectionError):
        connections[-1].sendall(b"P")
        check(connections[-1].recv(1), b"")


def secrets():
    check(node.jms_var_set("login", table(1, column(["Password"]), column(["hunter2"]))), OK)
    check(node.jms_var_set("DbPassword", table(1, column(["hunter2"]))), OK)
    check(node.jms_var_set("JobState", table(1, column(["PWD=hunter2"]), column(["x"]))), OK)
    node.jms_list_jobs()
    node.ems_project_setUpFromXML(0, '<PARAMETER NAME="Password" VALUE="hunter2"/>')


globals()[sys.argv[2]](*sys.argv[3:])
