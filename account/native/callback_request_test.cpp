/*
 * Runs request texts through parseCallbackRequest and callbackPayloadJson for port 4000 and
 * compares the JSON produced, or checks that a request that is not a callback yields nothing. The
 * cases cover duplicate and unknown parameters, form decoding, invalid UTF-8, white space and line
 * ends of several kinds, near-miss methods and paths, and the cut to 512 scalar values.
 */
#include "account/native/callback_request.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

struct RequestCase {
    const char* request;
    const char* payload;  // the event for port 4000, or nullptr when it is not a callback
};

TEST(CallbackRequest, WhatIsACallbackAndWhatItReports) {
    // 600 ASCII characters exceed the 512-value limit, so the expected payload holds exactly 512
    // c's.
    const std::string longCode(600, 'c');
    const std::string longRequest = "GET /callback?code=" + longCode + " HTTP/1.1\r\n\r\n";
    const std::string cutPayload = R"({"port":4000,"code":")" + std::string(512, 'c') + R"("})";
    const RequestCase cases[] = {
        {"GET /callback?code=abc&state=xyz HTTP/1.1\r\nHost: x\r\n\r\n", R"({"port":4000,"code":"abc","state":"xyz"})"},
        {"GET /callback HTTP/1.1\r\n\r\n", R"({"port":4000})"},
        {"GET /callback?error=access_denied&state=s HTTP/1.1\r\n\r\n",
         R"({"port":4000,"state":"s","error":"access_denied"})"},
        {"GET /callback?code=a&code=b HTTP/1.1\r\n", R"({"port":4000,"code":"b"})"},
        {"GET /callback?foo=1&code=x&&bar HTTP/1.1\r\n", R"({"port":4000,"code":"x"})"},
        {"GET /callback?code=a%2Bb+c HTTP/1.1\r\n", R"({"port":4000,"code":"a+b c"})"},
        {"GET /callback?code=100% HTTP/1.1\r\n", R"({"port":4000,"code":"100%"})"},
        {"GET /callback?code=%zz%4 HTTP/1.1\r\n", R"({"port":4000,"code":"%zz%4"})"},
        {"GET /callback?c%6Fde=%e2%82%ac%FF HTTP/1.1\r\n", "{\"port\":4000,\"code\":\"\u20ac\ufffd\"}"},
        {"GET /callback?state HTTP/1.1\r\n", R"({"port":4000,"state":""})"},
        // White space of any kind and any length between the parts; no version at all.
        {"GET\t  /callback?code=1\xe3\x80\x80HTTP/1.1", R"({"port":4000,"code":"1"})"},
        {"GET /callback?code=q", R"({"port":4000,"code":"q"})"},
        {"GET\xC2\x85/callback?code=nel", R"({"port":4000,"code":"nel"})"},  // U+0085 is white space
        {"GET /callback?code=lf\nHost: x", R"({"port":4000,"code":"lf"})"},
        {"POST /callback?code=a HTTP/1.1\r\n", nullptr},
        {"get /callback?code=a HTTP/1.1\r\n", nullptr},
        {"GET /Callback?code=a HTTP/1.1\r\n", nullptr},
        {"GET /callback/?code=a HTTP/1.1\r\n", nullptr},
        {"GET /x/callback HTTP/1.1\r\n", nullptr},
        {"GET /favicon.ico HTTP/1.1\r\n", nullptr},
        {"GET\r\n/callback HTTP/1.1\r\n", nullptr},  // the target is on the second line
        {"GET", nullptr},
        {"", nullptr},
        {longRequest.c_str(), cutPayload.c_str()},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE names the request in any failure, since all the cases share one test.
        SCOPED_TRACE(c.request);
        const auto params = parseCallbackRequest(c.request);
        if (!c.payload) {
            EXPECT_FALSE(params);
            continue;
        }
        ASSERT_TRUE(params);
        EXPECT_EQ(callbackPayloadJson(4000, *params), c.payload);
    }
}

TEST(CallbackRequest, ValuesAreCutByCharactersNotBytes) {
    std::string euros;
    // Each %E2%82%AC decodes to one three-byte scalar value, so cutting 600 of them to 512 values
    // leaves 1536 bytes, far fewer than a byte limit of 512 would.
    for (int i = 0; i < 600; ++i) euros += "%E2%82%AC";
    const auto params = parseCallbackRequest("GET /callback?state=" + euros + " HTTP/1.1");
    ASSERT_TRUE(params && params->state);
    EXPECT_EQ(params->state->size(), 512u * 3);
}

TEST(CallbackRequest, TimeoutPayload) { EXPECT_EQ(timeoutPayloadJson(51234), R"({"port":51234,"error":"timeout"})"); }

}  // namespace
}  // namespace tavrin
