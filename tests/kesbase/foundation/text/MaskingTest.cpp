#include "kesbase/foundation/text/Masking.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(Masking, KnowsSecretNames) {
    for (const char* name : {"PASSWORD", "pwd", "ProxyPassword", "db_pass", "ftpPass", "RC4Key", "client_secret"}) {
        EXPECT_EQ(kes::maskValue(name, "x"), "***") << name;
    }
    for (const char* name : {"USER", "bypass", "passive", "KEY", ""}) EXPECT_EQ(kes::maskValue(name, "x"), "x") << name;
}

TEST(Masking, MasksSecretsInsideTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"DSN=a;UID=b;PWD=s e&c;X=1", "DSN=a;UID=b;PWD=***;X=1"},
        {"Pwd = {a;}}b};Password=c", "Pwd = {***};Password=***"},
        {"PWD={open;end", "PWD={***"},
        {"PWD=;UID=b", "PWD=;UID=b"},
        {"password='it''s' user=b", "password='***' user=b"},
        {R"({"password": "a\"b", "n": 1})", R"({"password": "***", "n": 1})"},
        {"<Password>a</Password><User>b</User>", "<Password>***</Password><User>b</User>"},
        {R"(<Password kind="text">a</Password>)", R"(<Password kind="text">***</Password>)"},
        {R"(<Password value="a"/><User>b</User>)", "<Password ***/><User>b</User>"},
        {"me:a@proxy:80 and Jos\xE9:b@proxy:80", "me:***@proxy:80 and Jos\xE9:***@proxy:80"},
        {"run --password abc --port 1 --pwd=d -v", "run --password *** --port 1 --pwd=*** -v"},
        {"get ftp://me:p@s/s@host:21/f failed", "get ftp://me:***@host:21/f failed"},
        {"http://h:80/p?user=a&pwd=b&c=d", "http://h:80/p?user=a&pwd=***&c=d"},
        {"ftp://me@host/a:b", "ftp://me@host/a:b"},
        {"The password is wrong.", "The password is wrong."},
        {"CREATE USER a IDENTIFIED BY 'it''s'; ALTER USER b identified  by s3cret, c",
         "CREATE USER a IDENTIFIED BY '***'; ALTER USER b identified  by ***, c"},
        {"CREATE ROLE a WITH LOGIN ENCRYPTED PASSWORD 'x y' VALID",
         "CREATE ROLE a WITH LOGIN ENCRYPTED PASSWORD '***' VALID"},
        {"identified by the user", "identified by *** user"},
        {"ALTER USER a IDENTIFIED WITH caching_sha2_password BY 'x'",
         "ALTER USER a IDENTIFIED WITH caching_sha2_password BY '***'"},
        {"CREATE USER a IDENTIFIED BY PASSWORD 'x'", "CREATE USER a IDENTIFIED BY PASSWORD '***'"},
        {"CREATE USER a IDENTIFIED WITH 'plugin' AS 'x', b", "CREATE USER a IDENTIFIED WITH 'plugin' AS '***', b"},
        {"Rows identified with care", "Rows identified with care"},
        {"SET PASSWORD FOR 'u'@'%' = 'x'; SELECT 1", "SET PASSWORD FOR 'u'@'%' = '***'; SELECT 1"},
        {"Enter the password for me.", "Enter the password for me."},
        {"Rows identified: 3", "Rows identified: 3"},
        {"Could not connect to DSN=a;PWD=*** : no such source", "Could not connect to DSN=a;PWD=*** : no such source"},
        {"DSN=a;PWD=***x y", "DSN=a;PWD=***"},
    };
    for (const auto& [text, masked] : cases) {
        EXPECT_EQ(kes::maskSecrets(text), masked);
        EXPECT_TRUE(std::string_view(text) == masked || kes::mayHoldSecret(text)) << text;
    }
    for (const char* plain : {"Row 5 of table 'orders'", "http://host/a?b=c", ""})
        EXPECT_FALSE(kes::mayHoldSecret(plain));
    EXPECT_EQ(kes::maskValue("CONNECT", u"UID=€;PWD=ü"), u"UID=€;PWD=***");
}

TEST(Masking, CopesWithALongTextWithoutBlanks) {
    std::string document;
    while (document.size() < 1'000'000) document += "<a:b>x://y:z</a:b>";
    EXPECT_TRUE(kes::maskSecretsUtf8(document + " me:a@host") == document + " me:***@host");
}

}  // namespace
