#pragma once

#include <cstddef>

/**
    Checks on text that comes from disk or from a host's project (preset files, the state block,
    "Settings.json") before the framework's parsers see it.

    The framework's XML and JSON parsers trust their input: invalid UTF-8 makes them read past
    the buffer, they recurse once per nesting level, and a few number and entity forms overflow
    their arithmetic. Our formats are small and flat, so anything that is not plainly one of them
    is refused here, and the parsers only ever see text they handle safely.
*/
namespace StoredText
{
    /** The largest text accepted; a real preset is about 2 KB. */
    constexpr std::size_t maxBytes = 1024 * 1024;

    /** The deepest nesting of elements (XML) or of objects and arrays (JSON) accepted. */
    constexpr int maxDepth = 32;

    /** True when the bytes are well-formed UTF-8: no stray continuation bytes, no truncated
        sequence (at the end either), no overlong forms, surrogates or values above U+10FFFF. */
    bool isValidUtf8 (const char* text, std::size_t size) noexcept;

    /** 3 when the text starts with UTF-8's byte-order mark, which a text editor may put in
        front and our formats never hold, else 0. */
    std::size_t byteOrderMarkLength (const char* text, std::size_t size) noexcept;

    enum class Verdict
    {
        accepted,   ///< plainly of the format: safe to hand to the framework's parser
        malformed,  ///< not of the format; treated as text that does not parse
        refused     ///< larger than maxBytes, not valid UTF-8 or nested deeper than maxDepth
    };

    /** Accepts one XML element of plain form: comments and processing instructions around it
        (the declaration among them); ASCII names; attributes in quotes; text, comments and
        CDATA inside; the five named entities and numeric ones of real characters; no document
        type. What follows the root's closing tag is not looked at, as the framework's parser
        ignores it too. A zero byte ends the text.
    */
    Verdict checkXml (const char* text, std::size_t size) noexcept;

    /** Accepts one JSON object or array as the framework's parser reads it (strings in double
        or single quotes, a comma allowed before a closing bracket) whose numbers have at most
        18 digits before the point and 4 in the exponent. What follows the outer value is not
        looked at. A zero byte ends the text.
    */
    Verdict checkJson (const char* text, std::size_t size) noexcept;

    /** True for a plain decimal number that the framework converts without overflowing its
        arithmetic: an optional sign, at most 18 digits before the point, any number after it,
        and an optional exponent of at most 4 digits. Nothing else, not even white space. */
    bool isDecimalNumber (const char* text, std::size_t size) noexcept;
}
