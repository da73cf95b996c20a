// The mailto: address handed to the mail program, built as RFC 6068 asks.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MailtoUri.h"

namespace {

// Each Cyrillic letter is two bytes in UTF-8 and so six characters here, while the "@" and the
// dots of the address stay as they are.
TEST(MailtoUri, TheAdvertisingRequestHasItsSubjectInUtf8WithBlanksAsPercent20)
{
    EXPECT_EQ(MailtoUri::build("reklama@veldorin.example", "Размещение рекламы в электронной книге"),
              "mailto:reklama@veldorin.example?subject="
              "%D0%A0%D0%B0%D0%B7%D0%BC%D0%B5%D1%89%D0%B5%D0%BD%D0%B8%D0%B5%20%D1%80%D0%B5%D0%BA%D0%BB%D0%B0%D0%BC"
              "%D1%8B%20%D0%B2%20%D1%8D%D0%BB%D0%B5%D0%BA%D1%82%D1%80%D0%BE%D0%BD%D0%BD%D0%BE%D0%B9%20%D0%BA%D0%BD"
              "%D0%B8%D0%B3%D0%B5");
}

// Each address goes through build() alone and then back through decode(), so the encoding is
// checked both against a fixed text and for losing nothing.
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
        // An empty subject leaves out the whole "?subject=" part, not just its value.
        EXPECT_EQ(MailtoUri::build(address, ""), encoded);
        // The subject is full of delimiters itself, to show that it does not disturb the address
        // in front of it.
        const std::string uri = MailtoUri::build(address, "Тема & ещё = 100% + #1?");
        // 7 is the length of "mailto:". The first "?" ends the address, because one inside the
        // address has become %3F.
        EXPECT_EQ(MailtoUri::decode(uri.substr(7, uri.find('?') - 7)), address);
    }
}

TEST(MailtoUri, SubjectDelimitersAreEncoded)
{
    // Every delimiter is escaped here, "/" and "?" included, so the subject cannot start another
    // field or a fragment.
    EXPECT_EQ(MailtoUri::build("a@x.example", "a&b=c+d#e%f?g/h"),
              "mailto:a@x.example?subject=a%26b%3Dc%2Bd%23e%25f%3Fg%2Fh");
}

// parse() ignores case in the scheme and in field names, adds each "to" field to the recipients
// before the "?", and keeps the first of a repeated subject or body. A "+" stays a plus, so
// "1+1%3D2" reads as "1+1=2". The body's line breaks are kept as written at this stage; build()
// makes them uniform later.
TEST(MailtoUri, ALinkInADocumentKeepsItsRecipientsSubjectAndBody)
{
    using Recipients = std::vector<std::string>;
    struct Case {
        const char* uri;
        Recipients recipients;
        const char* subject;
        const char* body;
    };
    const Case cases[] = {
        {"mailto:info@veldorin.example", {"info@veldorin.example"}, "", ""},
        {"MailTo:info@veldorin.example?subject=x", {"info@veldorin.example"}, "x", ""},
        {"mailto:info@veldorin.example#top", {"info@veldorin.example"}, "", ""},
        {"mailto:%D0%B0@x.example", {"а@x.example"}, "", ""},
        {"mailto:a%2@x.example", {"a%2@x.example"}, "", ""},  // a broken escape stays as written
        {"mailto:a@x.example,b@y.example", {"a@x.example", "b@y.example"}, "", ""},
        {"mailto:a@x.example?to=b@y.example", {"a@x.example", "b@y.example"}, "", ""},
        {"mailto:?subject=%D0%A1%D1%81%D1%8B%D0%BB%D0%BA%D0%B0&body=http%3A%2F%2Fx.example%2F", {}, "Ссылка",
         "http://x.example/"},
        {"mailto:a@x.example?SUBJECT=first&subject=second&Body=one&body=two", {"a@x.example"}, "first", "one"},
        {"mailto:a@x.example?body=line%0D%0Anext%0Alast%09tab", {"a@x.example"}, "", "line\r\nnext\nlast\ttab"},
        {"mailto:a@x.example?subject=1+1%3D2", {"a@x.example"}, "1+1=2", ""},
        // Blanks around a recipient, written or encoded, are no part of it.
        {"mailto:%20a@x.example%20,%20%20b@y.example", {"a@x.example", "b@y.example"}, "", ""},
        {"mailto: a@x.example ?to=%20c@z.example%20", {"a@x.example", "c@z.example"}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        const auto message = MailtoUri::parse(c.uri);
        // The message is dereferenced below, so a refused link has to end the test here.
        ASSERT_TRUE(message);
        EXPECT_EQ(message->recipients, c.recipients);
        EXPECT_EQ(message->subject, c.subject);
        EXPECT_EQ(message->body, c.body);
    }
}

TEST(MailtoUri, AHostileLinkIsRebuiltFromItsPartsOrRefused)
{
    // 61440 bytes; this must stay above MailtoUri::MaxLength, or the row that uses it would no
    // longer be refused.
    const std::string hugeBody(60 * 1024, 'x');
    struct Case {
        std::string uri;
        // None is not the same as "mailto:", which stands for a link that was accepted with
        // nothing in it worth keeping.
        std::optional<std::string> rebuilt;  // none: refused
    };
    const Case cases[] = {
        // Copies, attachments and other headers are dropped.
        {"mailto:a@x.example?cc=c@evil.example&bcc=d@evil.example&body=hi&attach=/etc/passwd"
         "&attachment=file:///home/reader/.ssh/id_rsa&In-Reply-To=%3C1@x%3E&X-Mailer=evil",
         "mailto:a@x.example?body=hi"},
        {"mailto:a@x.example?subject=Hello%20World&body=Line%0ANext", "mailto:a@x.example?subject=Hello%20World&body=Line%0D%0ANext"},
        {"mailto:a@x.example,b@y.example", "mailto:a@x.example,b@y.example"},
        {"mailto:?attach=/etc/passwd", "mailto:"},
        // A header smuggled into an address, a subject or a field's name.
        {"mailto:a@b.example%0D%0ABcc:%20evil@x.example", std::nullopt},
        {"mailto:a@b.example%0ABcc:evil@x.example", std::nullopt},
        {"mailto:a@b.example?to=c@d.example%0D%0ABcc:evil@x.example", std::nullopt},
        {"mailto:a@b.example?subject=Hi%0D%0ABcc:%20evil@x.example", std::nullopt},
        {"mailto:a@b.example?subject=Hi%00there", std::nullopt},
        {"mailto:a@b.example?body=bell%07", std::nullopt},
        {"mailto:a@b.example?subject=del%7F", std::nullopt},
        {"mailto:a@b.example?body=del%7F", std::nullopt},
        {"mailto:a@b.example?cc%0D%0A=evil@x.example", "mailto:a@b.example"},
        // Not plain addresses.
        {"mailto:Evil%20%3Cevil@x.example%3E", std::nullopt},
        {"mailto:%22quoted%20local%22@x.example", std::nullopt},
        {"mailto:a@[127.0.0.1]", std::nullopt},
        {"mailto:a@b.example(comment)", std::nullopt},
        {"mailto:a@@b.example", std::nullopt},
        {"mailto:a.@b.example", std::nullopt},
        {"mailto:a@-b.example", std::nullopt},
        {"mailto:a@b-.example", std::nullopt},
        {"mailto:a@b.example-", std::nullopt},
        {"mailto:a@b..example", std::nullopt},
        {"mailto:@b.example", std::nullopt},
        {"mailto:a@", std::nullopt},
        {"mailto:nobody", std::nullopt},
        {"mailto:a@x.example,", std::nullopt},
        {"mailto:a%2Cb@x.example", std::nullopt},
        {"mailto:" + std::string(65, 'a') + "@x.example", std::nullopt},
        {"mailto:%FF@x.example", std::nullopt},
        {"mailto:a@x.example?subject=%C0%AF", std::nullopt},  // an overlong "/"
        {"mailto:a@x.example?body=%ED%A0%80", std::nullopt},  // a surrogate
        // Too long as a whole.
        {"mailto:a@x.example?body=" + hugeBody, std::nullopt},
        // Other schemes.
        {"http://veldorin.example/", std::nullopt},
        {"mail", std::nullopt},
    };
    for (const auto& c : cases) {
        // Cut to 200 bytes so that a failure does not print the whole huge body.
        SCOPED_TRACE(c.uri.substr(0, 200));
        const auto message = MailtoUri::parse(c.uri);
        // Once both sides agree on having a value, testing the message alone is enough to
        // dereference the expected text too.
        ASSERT_EQ(message.has_value(), c.rebuilt.has_value());
        if (message) {
            EXPECT_EQ(MailtoUri::build(*message), *c.rebuilt);
        }
    }
}

// A CR directly followed by LF is one break, and a CR or LF on its own is one as well, read from
// left to right. So CR CR LF is two breaks: the first CR stands alone and the second pairs with
// the LF. LF CR is also two, since only CR before LF makes a pair.
TEST(MailtoUri, TheBodysLineBreaksBecomeOneCrLfEach)
{
    const struct {
        const char* written;
        const char* rebuilt;
    } cases[] = {
        {"a%0D%0Ab", "a%0D%0Ab"},
        {"a%0Ab", "a%0D%0Ab"},
        {"a%0Db", "a%0D%0Ab"},
        {"a%0A%0Db", "a%0D%0A%0D%0Ab"},      // two breaks, the second written backwards
        {"a%0D%0D%0Ab", "a%0D%0A%0D%0Ab"},   // a lone CR, then a pair
        {"a%0D%0A%0D%0Ab", "a%0D%0A%0D%0Ab"},
        {"%0D%0A", "%0D%0A"},
        {"a%0D", "a%0D%0A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const auto message = MailtoUri::parse(std::string("mailto:a@x.example?body=") + c.written);
        ASSERT_TRUE(message);
        EXPECT_EQ(MailtoUri::build(*message), std::string("mailto:a@x.example?body=") + c.rebuilt);
    }
}

// Three bounds are tried on both sides: 64 bytes before the "@", 63 in a label of the domain and
// 255 in the whole domain. The longest accepted address here is 2 + 255 = 257 bytes, so the whole
// has no tighter bound of its own.
TEST(MailtoUri, AnAddressMayBeAsLongAsRfc5321Allows)
{
    const std::string label63(63, 'd');
    // Domains of 255 and 256 bytes, no label longer than 63.
    const std::string domain255 = label63 + "." + label63 + "." + label63 + "." + label63;
    // 3 + 3 * 64 + 61 = 256. With all labels within their own limit, the refusal can only come
    // from the length of the domain.
    const std::string domain256 = "dd." + label63 + "." + label63 + "." + label63 + "." + std::string(61, 'd');
    // The rows below mean something only if these two lengths are exact, so a slip in the sums
    // stops the test.
    ASSERT_EQ(domain255.size(), 255u);
    ASSERT_EQ(domain256.size(), 256u);
    const struct {
        std::string address;
        bool accepted;
    } cases[] = {
        {std::string(64, 'a') + "@x.example", true},
        {std::string(65, 'a') + "@x.example", false},
        {"a@" + label63 + ".example", true},
        {"a@" + label63 + "d.example", false},
        {"a@" + domain255, true},
        {"a@" + domain256, false},
        {"a@b-c.example", true},
        {"a@b--c.example", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The addresses hold only characters that need no escape, so they can be put into the link
        // as they are.
        const auto message = MailtoUri::parse("mailto:" + c.address);
        ASSERT_EQ(message.has_value(), c.accepted);
        if (message) {
            EXPECT_EQ(message->recipients, std::vector<std::string>{c.address});
        }
    }
}

// MaxLength covers the whole address, "mailto:" and field names included, and is itself still
// accepted. The last link would be exactly MaxLength bytes if its letter counted as the two bytes
// it decodes to; encoded it is MaxLength + 4, so it is refused.
TEST(MailtoUri, TheLengthBoundCountsTheRebuiltAddress)
{
    const std::string start = "mailto:a@x.example?body=";
    // Filled up to exactly MaxLength with a letter that needs no escape, so the link and its
    // rebuilt form have the same length.
    std::string fits = start + std::string(MailtoUri::MaxLength - start.size(), 'x');
    ASSERT_TRUE(MailtoUri::parse(fits));
    EXPECT_EQ(MailtoUri::build(*MailtoUri::parse(fits)), fits);
    EXPECT_FALSE(MailtoUri::parse(fits + "x"));
    // A letter that takes six bytes encoded counts six.
    EXPECT_FALSE(MailtoUri::parse(start + std::string(MailtoUri::MaxLength - start.size() - 2, 'x') + "%D0%B0"));
}

}  // namespace
