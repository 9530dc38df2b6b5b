/*
 * Runs a real server on a thread of its own and talks to it over loopback, through XmlRpcClient
 * where the values matter and through raw sockets where the bytes of the HTTP exchange do. The
 * fixture registers one method that echoes its parameters and several that throw. The tests then
 * check how exceptions become faults, how system.multicall packs its answers, and when a
 * connection stays open.
 */
#include <gmock/gmock.h>

#include <array>
#include <thread>

#include "kesbase/foundation/core/KesException.h"
#include "tessnode/grid/xmlrpc/XmlRpcClient.h"
#include "tessnode/grid/xmlrpc/XmlRpcServer.h"
#include "tests/support/Subprocess.h"

namespace {

using platform::Socket;
using XmlRpc::XmlRpcValue;
using Array = XmlRpcValue::Array;
using Struct = XmlRpcValue::Struct;

XmlRpcValue fault(int code, const char* text) {
    return Struct{{"faultCode", code}, {"faultString", text}};
}

class XmlRpcServer : public testing::Test {
protected:
    void SetUp() override {
        m_server.addMethod("echo", {[](const XmlRpcValue& params, XmlRpcValue& result) { result = params; }});
        addThrowing("rpc", XmlRpc::XmlRpcException("rpc", 5));
        addThrowing("product", KesException("test", 77, "", 0, "product"));
        addThrowing("system", KesSystemException("test", 88, "", 0, "system"));
        addThrowing("zero", KesException());
        addThrowing("other", std::logic_error("other"));
        // Listening comes before the thread starts, so a client can connect at once, even if
        // work() has not run yet.
        ASSERT_TRUE(m_server.bindAndListen("127.0.0.1", m_port, 1));
        m_thread = std::jthread([this] { m_server.work(); });
    }
    // Has to end work(), because the destructor of m_thread joins the thread and would otherwise
    // wait for ever.
    void TearDown() override { m_server.exit(); }

    // The exception is captured with its own type, so the server catches just what the test passed
    // in and not a copy cut down to a base class.
    void addThrowing(const char* name, const auto& exception) {
        m_server.addMethod(name, {[exception](const XmlRpcValue&, XmlRpcValue&) { throw exception; }});
    }

    XmlRpcValue call(const char* method, const Array& params = {}) {
        XmlRpcValue result;
        // A fault also counts as an executed call: it comes back as the result, a struct that the
        // tests compare with fault().
        EXPECT_TRUE(m_client.execute(method, params, result));
        return result;
    }

    Socket connect() const {
        Socket socket(Socket::Kind::Stream);
        socket.connect({platform::SocketAddress::kLoopbackHost, m_port});
        return socket;
    }

    /// Empty when the server has closed the connection.
    static std::string exchange(Socket& socket, const std::string& request) {
        std::array<char, 4096> response{};
        try {
            socket.send(request);
            return {response.data(), socket.receive(response)};
        } catch (const std::system_error&) {
            // A closed connection can show as an error in send or receive or as zero bytes
            // received; both end up as the empty string.
            return "";
        }
    }

    const uint16_t m_port = test::freePort();
    XmlRpc::XmlRpcServer m_server;
    // Declared after m_server, so it is destroyed and joined first, while the server it works on
    // still exists.
    std::jthread m_thread;
    XmlRpc::XmlRpcClient m_client{"localhost", m_port};
};

TEST_F(XmlRpcServer, EveryExceptionBecomesAFaultAndTheConnectionGoesOn) {
    // The thrown code 5 is replaced by 976 here, while a call inside a multicall keeps it. The Kes
    // exceptions keep their own codes, except that a default one becomes 978.
    EXPECT_EQ(call("rpc"), fault(976, "rpc"));
    EXPECT_EQ(call("product"), fault(77, "product\n"));
    EXPECT_EQ(call("system"), fault(88, "system\n"));
    EXPECT_EQ(call("zero")["faultCode"], 978);
    EXPECT_EQ(call("other"), fault(978, "Internal System Error in remote call."));
    EXPECT_EQ(call("none"), fault(-1, "none: unknown method name"));
    EXPECT_EQ(call("echo", {1, "a"}), (Array{1, "a"}));
}

TEST_F(XmlRpcServer, AMulticallAnswersEachCallByItself) {
    const auto entry = [](const char* method, const Array& params) {
        return XmlRpcValue(Struct{{"methodName", method}, {"params", params}});
    };
    // The parentheses matter: they ask for one copy of the element, whereas braces would make an
    // array of two, the number 1 and the element.
    const auto only = [](const XmlRpcValue& element) { return Array(1, element); };
    const Array calls = {entry("rpc", {}), entry("none", {}), Struct{{"methodName", "echo"}}, entry("echo", only(1)),
                         entry("system.multicall", only(only(entry("none", {}))))};
    const XmlRpcValue unknown = fault(-1, "none: unknown method name");
    // A fault stands in the answer as a bare struct and a result inside an array of one, so the
    // two can be told apart. Echo returns its parameters [1], which makes [[1]], and the nested
    // multicall returns [unknown], which makes [[unknown]].
    const Array expected = {
        fault(5, "rpc"), unknown,
        fault(-1, "system.multicall: Invalid argument (expected a struct with members methodName and params)"),
        only(only(1)), only(only(unknown))};
    EXPECT_EQ(call("system.multicall", only(calls)), expected);
    const XmlRpcValue misuse = fault(976, "system.multicall: Invalid argument (expected an array)");
    // Exactly one parameter is accepted, and it must be an array. Anything else fails the call as
    // a whole instead of giving a fault per entry.
    for (const Array& params : {only(1), Array{}, Array{Array{}, 1}, Array{only(entry("echo", {})), Array{}}})
        EXPECT_EQ(call("system.multicall", params), misuse) << XmlRpcValue(params);
    EXPECT_EQ(call("system.multicall", only(Array{})), Array{});
}

TEST_F(XmlRpcServer, TheHeaderDecidesOverTheConnection) {
    const std::string response =
        "HTTP/1.1 200 OK\r\nServer: XMLRPC 1.0\r\nContent-Type: text/xml\r\nContent-length: 110\r\n\r\n"
        "<?xml version=\"1.0\"?>\r\n<methodResponse><params><param>\r\n\t<value></value>\r\n"
        "</param></params></methodResponse>\r\n";
    // The number says how many of two equal requests get an answer: 2 if the connection stays
    // open, 1 if it closes after the first answer, 0 if it closes without one.
    const std::pair<std::string, int> answersByHeader[] = {
        {"POST / HTTP/1.1\r\nCONTENT-LENGTH: 37\r\n\r\n", 2},
        {"POST / HTTP/1.1\nContent-length: 37\nConnection: Close\n\n", 1},
        {"POST / HTTP/1.0\r\nContent-length: 37\r\n\r\n", 1},
        {"POST / HTTP/1.0\r\nConnection: Keep-Alive\r\nContent-length: 37\r\n\r\n", 2},
        {"POST / HTTP/1.1\r\nContent-length: 0\r\n\r\n", 0},
        {"POST / HTTP/1.1\r\nX-Content-length: 37\r\n\r\n", 0},
    };
    for (const auto& [header, answers] : answersByHeader) {
        Socket socket = connect();
        for (int request = 0; request < 2; ++request) {
            // The body is 37 bytes long and ends in "HTTP/1.0", which must not be taken for the
            // version in the request line.
            EXPECT_EQ(exchange(socket, header + "<methodName>echo</methodName>HTTP/1.0"),
                      request < answers ? response : "")
                << header;
        }
    }
}

TEST_F(XmlRpcServer, AnswersRequestsThatArriveTogether) {
    const auto echo = [](int number) {
        const std::string body = fmt::format(
            "<methodName>echo</methodName><params><param><value><i4>{}</i4>"
            "</value></param></params>",
            number);
        return fmt::format("POST / HTTP/1.1\r\nContent-length: {}\r\n\r\n{}", body.size(), body);
    };
    const auto receive = [](Socket& socket, int count) {
        std::string responses;
        std::array<char, 4096> piece{};
        // Each response holds a single tab, in front of its value, so counting tabs counts
        // responses however the stream is cut into pieces.
        while (std::count(responses.begin(), responses.end(), '\t') < count)
            responses.append(piece.data(), socket.receive(piece));
        return responses;
    };
    Socket socket = connect();
    // The third request breaks off after 20 bytes, inside the name of its length header. The first
    // two must be answered without waiting for the rest, and the fragment must be kept until it
    // comes.
    socket.send(echo(1) + echo(2) + echo(3).substr(0, 20));
    EXPECT_THAT(receive(socket, 2), testing::AllOf(testing::HasSubstr("<i4>1</i4>"), testing::HasSubstr("<i4>2</i4>")));
    socket.send(echo(3).substr(20));
    EXPECT_THAT(receive(socket, 1), testing::HasSubstr("<i4>3</i4>"));
}

}  // namespace
