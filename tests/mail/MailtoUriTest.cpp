// The mailto: address handed to the mail program, built as RFC 6068 asks.
#include <gtest/gtest.h>

#include "platform/MailtoUri.h"

namespace {

TEST(MailtoUri, TheAdvertisingRequestHasItsSubjectInUtf8WithBlanksAsPercent20)
{
    EXPECT_EQ(MailtoUri::build("reklama@veldorin.example", "Размещение рекламы в электронной книге"),
              "mailto:reklama@veldorin.example?subject="
              "%D0%A0%D0%B0%D0%B7%D0%BC%D0%B5%D1%89%D0%B5%D0%BD%D0%B8%D0%B5%20%D1%80%D0%B5%D0%BA%D0%BB%D0%B0%D0%BC"
              "%D1%8B%20%D0%B2%20%D1%8D%D0%BB%D0%B5%D0%BA%D1%82%D1%80%D0%BE%D0%BD%D0%BD%D0%BE%D0%B9%20%D0%BA%D0%BD"
              "%D0%B8%D0%B3%D0%B5");
}

TEST(MailtoUri, CharactersThatWouldChangeTheAddressAreEncodedAndDecodeBack)
{
    struct Case {
        const char* address;
        const char* encoded;
    };
    const Case cases[] = {
        {"reklama@veldorin.example", "mailto:reklama@veldorin.example"},
        {"a.b-c_d~e@x.example", "mailto:a.b-c_d~e@x.example"},
        {"user+tag@x.example", "mailto:user%2Btag@x.example"},    // "+" is a blank to some readers
        {"a,b@x.example", "mailto:a%2Cb@x.example"},              // a second address
        {"a?subject=x@x.example", "mailto:a%3Fsubject%3Dx@x.example"},  // header fields
        {"a&b#c@x.example", "mailto:a%26b%23c@x.example"},        // a field separator, a fragment
        {"50%@x.example", "mailto:50%25@x.example"},              // an escape
        {"a b@x.example", "mailto:a%20b@x.example"},
        {"\"a\\b\"@x.example", "mailto:%22a%5Cb%22@x.example"},
        {"почта@пример.рф", "mailto:%D0%BF%D0%BE%D1%87%D1%82%D0%B0@%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80.%D1%80%D1%84"},
    };
    for (const auto& [address, encoded] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(MailtoUri::build(address, ""), encoded);
        EXPECT_EQ(MailtoUri::recipient(MailtoUri::build(address, "Тема & ещё = 100% + #1?")), address);
    }
}

TEST(MailtoUri, SubjectDelimitersAreEncoded)
{
    EXPECT_EQ(MailtoUri::build("a@x.example", "a&b=c+d#e%f?g/h"),
              "mailto:a@x.example?subject=a%26b%3Dc%2Bd%23e%25f%3Fg%2Fh");
}

TEST(MailtoUri, TheRecipientOfAnAddressAsFoundInADocument)
{
    struct Case {
        const char* uri;
        const char* recipient;
    };
    const Case cases[] = {
        {"mailto:info@veldorin.example", "info@veldorin.example"},
        {"MailTo:info@veldorin.example?subject=x", "info@veldorin.example"},
        {"mailto:info@veldorin.example#top", "info@veldorin.example"},
        {"mailto:%D0%B0@x.example", "а@x.example"},
        {"mailto:a%2@x.example", "a%2@x.example"},  // a broken escape stays as written
        {"mailto:a%", "a%"},
        {"mailto:?subject=x", ""},
        {"http://veldorin.example/", ""},
        {"mail", ""},
    };
    for (const auto& [uri, recipient] : cases) EXPECT_EQ(MailtoUri::recipient(uri), recipient) << uri;
}

}  // namespace
