/*
 * Tests StoredText's checks on bytes read from stored files: UTF-8 validity, three-way verdicts
 * for XML and JSON, and recognition of decimal numbers. The XML and JSON tests are tables passed
 * to expectVerdicts, which runs each text through the given check. The cases split refused (over
 * maxBytes, deeper than maxDepth, or bytes that are not valid UTF-8) from malformed (within bounds
 * but not parseable), and show how much hand editing and trailing text is still accepted.
 */
#include "FileFixtures.h"
#include "processor/StoredText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    using Verdict = StoredText::Verdict;

    // Verdicts are compared by name so a failure prints a word rather than a number; "?" covers a
    // value outside the three enumerators.
    const char* describe (Verdict verdict)
    {
        switch (verdict)
        {
            case Verdict::accepted:  return "accepted";
            case Verdict::malformed: return "malformed";
            case Verdict::refused:   return "refused";
        }

        return "?";
    }

    // Opens depth elements, then closes them all: depth 2 gives "<a><a></a></a>".
    std::string nestedElements (int depth)
    {
        return repeated ("<a>", depth) + repeated ("</a>", depth);
    }

    std::string nestedArrays (int depth)
    {
        return repeated ("[", depth) + repeated ("]", depth);
    }

    struct TextCase
    {
        const char* what;
        std::string text;
        Verdict expected;
    };

    // check must be a noexcept function that takes a pointer and a length, the same form
    // StoredText::checkXml and checkJson have here.
    void expectVerdicts (const std::vector<TextCase>& cases, Verdict (*check) (const char*, std::size_t) noexcept)
    {
        for (const auto& c : cases)
            EXPECT_STREQ (describe (check (c.text.data(), c.text.size())), describe (c.expected)) << c.what;
    }
}

// Valid means every sequence is complete, uses its shortest form, is not a surrogate and stays at
// or below U+10FFFF; a zero byte is plain ASCII and allowed.
TEST (StoredText, Utf8IsValidOnlyWhenEverySequenceIsCompleteAndShortest)
{
    struct Case { const char* what; std::string bytes; bool valid; };
    const Case cases[] = {
        { "empty",                           "",                     true },
        { "ASCII with a zero byte",          std::string ("a\0b", 3), true },
        { "two, three and four bytes",       "\xc3\xbc \xe2\x82\xac \xf0\x9f\xa5\x81", true },
        { "the highest character",           "\xf4\x8f\xbf\xbf",     true },
        { "a lone continuation byte",        "a\x80",                false },
        { "a byte that never occurs",        "\xff",                 false },
        { "an overlong slash",               "\xc0\xaf",             false },
        { "an overlong three-byte form",     "\xe0\x80\xaf",         false },
        { "a surrogate",                     "\xed\xa0\x80",         false },
        { "above U+10FFFF",                  "\xf4\x90\x80\x80",     false },
        { "a lead byte cut off at the end",  "<a>\xc3",              false },
        { "three of four bytes at the end",  "\xf0\x9f\xa5",         false },
        { "a continuation that is ASCII",    "\xc3\x41",             false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StoredText::isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid) << c.what;
}

// After a valid root element, anything that follows is ignored, even invalid bytes past a zero.
// Before that, an invalid byte or a size over maxBytes is refused rather than malformed, and so is
// nesting past maxDepth even in text that never closes.
TEST (StoredText, XmlIsAcceptedOnlyInThePlainFlatFormOfOurFiles)
{
    const std::string preset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quorvelle><PARAM id=\"Decay\" value=\"0.5\"/>"
                               "<PresetName>Tom &amp; &lt;Snare&gt; &quot;Mix&quot; &#10;</PresetName></Quorvelle>";

    expectVerdicts ({
        { "a preset as the framework writes it", preset, Verdict::accepted },
        { "edited by hand",                      "\n<!-- mine -->\n<Quorvelle>\n  <PARAM id='Tune' value=\"1\" />\n"
                                                 "  <PresetName><![CDATA[<Kick>]]></PresetName>\n</quorvelle>\n", Verdict::accepted },
        { "whatever follows the root",           "<Quorvelle/>\xc3\xbc garbage <<", Verdict::accepted },
        { "text cut at a zero byte",             std::string ("<Quorvelle/>\0<<", 15), Verdict::accepted },
        { "nested as deep as allowed",           nestedElements (StoredText::maxDepth), Verdict::accepted },
        { "one level deeper",                    nestedElements (StoredText::maxDepth + 1), Verdict::refused },
        { "nested 30,000 deep",                  repeated ("<a>", 30000), Verdict::refused },
        { "closing marks inside quotes",         repeated ("<a x=\"/>\" y='/>'>", 40), Verdict::refused },
        { "an invalid byte at the end",          "<a>\xff", Verdict::refused },
        { "larger than 1 MB",                    "<a>" + std::string (StoredText::maxBytes, ' ') + "</a>", Verdict::refused },
        { "empty",                               "", Verdict::malformed },
        { "not XML",                             "this is not xml <<", Verdict::malformed },
        { "a document type with entities",       "<!DOCTYPE q [<!ENTITY e \"&e;\">]><q>&e;</q>", Verdict::malformed },
        { "an entity of its own",                "<q>&e;</q>", Verdict::malformed },
        { "a numeric entity cut off",            "<q>&#x", Verdict::malformed },
        { "the character zero",                  "<q>&#0;</q>", Verdict::malformed },
        { "a surrogate as an entity",            "<q a=\"&#xD800;\"/>", Verdict::malformed },
        { "an entity above U+10FFFF",            "<q>&#1114112;</q>", Verdict::malformed },
        { "an attribute without quotes",         "<q a=1/>", Verdict::malformed },
        { "a '<' inside an attribute",           "<q a=\"<b>\"/>", Verdict::malformed },
        { "a name that starts with a digit",     "<1q/>", Verdict::malformed },
        { "a name with a non-ASCII letter",      "<q\xc3\xbc/>", Verdict::malformed },
        { "an element never closed",             "<q><r/>", Verdict::malformed },
        { "an unterminated comment",             "<q><!-- </q>", Verdict::malformed },
    }, StoredText::checkXml);
}

// Beyond strict JSON, single-quoted string values, trailing commas, a space after the minus sign
// and text after the outer value are accepted. A plain top-level number, NaN, 19 digits, a
// five-digit exponent, a lone surrogate escape and a single-quoted name are malformed.
TEST (StoredText, JsonIsAcceptedAsTheFrameworkReadsItWithinBoundsOfDepthAndDigits)
{
    expectVerdicts ({
        { "the settings file",               "{\r\n  \"UiScaling\": 100\r\n}", Verdict::accepted },
        { "every kind of value",             "{\"a\": [1, -2.5e-3, - 7, 'x', \"y\\\"\\u00fc\", true, false, null, {}, []]}", Verdict::accepted },
        { "a comma before the end",          "{\"a\": [1,],}", Verdict::accepted },
        { "brackets inside strings",         "{\"a\": \"" + repeated ("[{", 100) + "\"}", Verdict::accepted },
        { "whatever follows the outer value", "[] \xc3\xbc ]]] garbage", Verdict::accepted },
        { "18 digits and a 4-digit exponent", "[123456789012345678, 1e3000]", Verdict::accepted },
        { "nested as deep as allowed",       nestedArrays (StoredText::maxDepth), Verdict::accepted },
        { "one level deeper",                nestedArrays (StoredText::maxDepth + 1), Verdict::refused },
        { "100,000 opening brackets",        repeated ("[", 100000), Verdict::refused },
        { "an invalid byte",                 "{\"a\": \"\xff\"}", Verdict::refused },
        { "larger than 1 MB",                "[" + std::string (StoredText::maxBytes, ' ') + "]", Verdict::refused },
        { "empty",                           "", Verdict::malformed },
        { "not JSON",                        "not json at all", Verdict::malformed },
        { "a plain number",                  "120", Verdict::malformed },
        { "NaN",                             "{\"UiScaling\": NaN}", Verdict::malformed },
        { "19 digits",                       "[1234567890123456789]", Verdict::malformed },
        { "a 5-digit exponent",              "[1e10000]", Verdict::malformed },
        { "a sign without digits",           "[-x]", Verdict::malformed },
        { "half a surrogate pair",           "[\"\\ud800\"]", Verdict::malformed },
        { "a name in single quotes",         "{'a': 1}", Verdict::malformed },
        { "an unterminated string",          "[\"abc", Verdict::malformed },
        { "never closed",                    "[[1]", Verdict::malformed },
    }, StoredText::checkJson);
}

// A decimal number is an optional sign, digits with at most one point (one side of it may be
// empty, but not both), and an optional exponent with digits; whitespace, hex, nan, inf, 19 digits
// and a five-digit exponent are all rejected.
TEST (StoredText, DecimalNumbersAreThoseTheFrameworkConvertsWithoutOverflow)
{
    struct Case { const char* text; bool decimal; };
    const Case cases[] = {
        { "0.5", true }, { "1", true }, { "-0.25", true }, { "+3", true }, { ".5", true }, { "5.", true },
        { "1e-05", true }, { "1E+300", true }, { "123456789012345678", true },
        { "", false }, { "-", false }, { ".", false }, { "nan", false }, { "inf", false }, { " 1", false },
        { "1 ", false }, { "0x10", false }, { "1e", false }, { "1e12345", false },
        { "1234567890123456789", false }, { "1.5.5", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StoredText::isDecimalNumber (c.text, std::strlen (c.text)), c.decimal) << c.text;
}
