#include "processor/StoredText.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace
{
    /** Reads through the text one byte at a time; reading at or past the end gives 0. */
    struct Cursor
    {
        const char* position;
        const char* end;

        bool atEnd() const noexcept                         { return position >= end; }
        char peek (std::size_t offset = 0) const noexcept   { return (std::size_t) (end - position) > offset ? position[offset] : 0; }

        bool startsWith (const char* prefix) const noexcept
        {
            const auto length = std::strlen (prefix);
            return (std::size_t) (end - position) >= length && std::memcmp (position, prefix, length) == 0;
        }

        /** Moves just past the next occurrence of terminator; false when there is none. */
        bool skipPast (const char* terminator) noexcept
        {
            for (; ! atEnd(); ++position)
            {
                if (startsWith (terminator))
                {
                    position += std::strlen (terminator);
                    return true;
                }
            }

            return false;
        }

        void skipSpaces() noexcept
        {
            while (isSpace (peek()))
                ++position;
        }

        static bool isSpace (char c) noexcept   { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    };

    bool isDigit (char c) noexcept      { return c >= '0' && c <= '9'; }
    bool isLetter (char c) noexcept     { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    int hexDigitValue (char c) noexcept
    {
        if (isDigit (c))            return c - '0';
        if (c >= 'a' && c <= 'f')   return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')   return c - 'A' + 10;
        return -1;
    }

    /** The text up to its first zero byte, which is where the framework's strings end. */
    Cursor textUpToZero (const char* text, std::size_t size) noexcept
    {
        if (size == 0)
            return { text, text };

        const auto* zero = static_cast<const char*> (std::memchr (text, 0, size));
        return { text, zero != nullptr ? zero : text + size };
    }

    //==============================================================================
    // XML. Names are plain ASCII, so that the framework's parser and its name checks see exactly
    // the names seen here.
    bool isXmlNameStart (char c) noexcept   { return isLetter (c) || c == '_' || c == ':'; }
    bool isXmlNameChar (char c) noexcept    { return isXmlNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

    bool skipXmlName (Cursor& cursor) noexcept
    {
        if (! isXmlNameStart (cursor.peek()))
            return false;

        while (isXmlNameChar (cursor.peek()))
            ++cursor.position;

        return true;
    }

    /** Skips an entity at '&'. Only the forms that the framework's parser turns into one real
        character are accepted: its other forms run past the text or produce invalid characters. */
    bool skipXmlEntity (Cursor& cursor) noexcept
    {
        ++cursor.position;

        for (const auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            const auto length = std::strlen (name);
            auto matches = (std::size_t) (cursor.end - cursor.position) >= length;

            // Letters in either case, as the framework compares them; the ';' exactly.
            for (std::size_t i = 0; matches && i < length; ++i)
                matches = isLetter (name[i]) ? (cursor.position[i] | 0x20) == name[i] : cursor.position[i] == name[i];

            if (matches)
            {
                cursor.position += length;
                return true;
            }
        }

        if (cursor.peek() != '#')
            return false;

        ++cursor.position;
        const auto hex = cursor.peek() == 'x' || cursor.peek() == 'X';

        if (hex)
            ++cursor.position;

        std::uint32_t value = 0;
        int numDigits = 0;

        for (; cursor.peek() != ';'; ++cursor.position)
        {
            const auto digit = hex ? hexDigitValue (cursor.peek()) : (isDigit (cursor.peek()) ? cursor.peek() - '0' : -1);

            if (digit < 0 || ++numDigits > (hex ? 6 : 7))
                return false;

            value = value * (hex ? 16u : 10u) + (std::uint32_t) digit;
        }

        ++cursor.position;
        return numDigits > 0 && value != 0 && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
    }

    enum class StartTag { broken, empty, open };

    /** Reads a start tag from its '<' to its '>' (or "/>"). */
    StartTag readXmlStartTag (Cursor& cursor) noexcept
    {
        ++cursor.position;

        if (! skipXmlName (cursor))
            return StartTag::broken;

        for (;;)
        {
            cursor.skipSpaces();

            if (cursor.startsWith ("/>"))
            {
                cursor.position += 2;
                return StartTag::empty;
            }

            if (cursor.peek() == '>')
            {
                ++cursor.position;
                return StartTag::open;
            }

            if (! skipXmlName (cursor))
                return StartTag::broken;

            cursor.skipSpaces();

            if (cursor.peek() != '=')
                return StartTag::broken;

            ++cursor.position;
            cursor.skipSpaces();
            const auto quote = cursor.peek();

            if (quote != '"' && quote != '\'')
                return StartTag::broken;

            for (++cursor.position;; )
            {
                const auto c = cursor.peek();

                if (cursor.atEnd() || c == '<')
                    return StartTag::broken;

                if (c == quote)
                {
                    ++cursor.position;
                    break;
                }

                if (c == '&')
                {
                    if (! skipXmlEntity (cursor))
                        return StartTag::broken;
                }
                else
                {
                    ++cursor.position;
                }
            }
        }
    }

    /** A stretch the framework's parser skips as a whole: a comment, a processing instruction
        (the declaration among them) or, inside an element, character data. */
    struct XmlSection
    {
        const char* opening;
        const char* closing;
        bool insideElementsOnly;
    };

    const XmlSection* findXmlSection (const Cursor& cursor, bool insideElement = true) noexcept
    {
        static constexpr XmlSection sections[] { { "<!--", "-->", false },
                                                 { "<?", "?>", false },
                                                 { "<![CDATA[", "]]>", true } };

        for (const auto& section : sections)
            if ((insideElement || ! section.insideElementsOnly) && cursor.startsWith (section.opening))
                return &section;

        return nullptr;
    }

    /** Skips white space, comments and processing instructions before the root element. */
    bool skipXmlProlog (Cursor& cursor) noexcept
    {
        for (;;)
        {
            cursor.skipSpaces();
            const auto* section = findXmlSection (cursor, false);

            if (section == nullptr)
                return true;

            cursor.position += std::strlen (section->opening);

            if (! cursor.skipPast (section->closing))
                return false;
        }
    }

    //==============================================================================
    // JSON, as the framework's parser reads it: strings in either quote, trailing commas allowed.
    bool skipJsonString (Cursor& cursor) noexcept
    {
        const auto quote = cursor.peek();

        for (++cursor.position; ! cursor.atEnd(); ++cursor.position)
        {
            const auto c = cursor.peek();

            if (c == quote)
            {
                ++cursor.position;
                return true;
            }

            if (c == '\\')
            {
                ++cursor.position;

                if (cursor.peek() == 'u')
                {
                    // Half a surrogate pair would become an invalid character in the parsed text.
                    int value = 0;

                    for (int i = 1; i <= 4; ++i)
                    {
                        const auto digit = hexDigitValue (cursor.peek ((std::size_t) i));

                        if (digit < 0)
                            return false;

                        value = value * 16 + digit;
                    }

                    if (value >= 0xd800 && value <= 0xdfff)
                        return false;

                    cursor.position += 4;
                }
                else if (cursor.atEnd())
                {
                    return false;
                }
            }
        }

        return false;
    }

    /** Skips a number's exponent, if it has one: "e" or "E", a sign, and one to four digits (the
        framework adds the exponent's digits up in an int without a check). False when the
        exponent has no digits or too many. */
    bool skipExponent (Cursor& cursor) noexcept
    {
        if (cursor.peek() != 'e' && cursor.peek() != 'E')
            return true;

        ++cursor.position;

        if (cursor.peek() == '+' || cursor.peek() == '-')
            ++cursor.position;

        int numExponentDigits = 0;

        for (; isDigit (cursor.peek()); ++cursor.position)
            if (++numExponentDigits > 4)
                return false;

        return numExponentDigits > 0;
    }

    /** The framework adds up the digits before the point in a 64-bit integer and the exponent's
        in an int, both without a check, so their lengths are bounded here. */
    bool skipJsonNumber (Cursor& cursor) noexcept
    {
        if (cursor.peek() == '-')
        {
            ++cursor.position;
            cursor.skipSpaces();
        }

        int numDigits = 0;

        for (; isDigit (cursor.peek()); ++cursor.position)
            if (++numDigits > 18)
                return false;

        if (numDigits == 0)
            return false;

        if (cursor.peek() == '.')
            for (++cursor.position; isDigit (cursor.peek()); ++cursor.position) {}

        return skipExponent (cursor);
    }

    bool skipJsonWord (Cursor& cursor) noexcept
    {
        for (const auto* word : { "true", "false", "null" })
        {
            if (cursor.startsWith (word))
            {
                cursor.position += std::strlen (word);
                return true;
            }
        }

        return false;
    }
}

//==============================================================================
std::size_t StoredText::byteOrderMarkLength (const char* text, std::size_t size) noexcept
{
    return size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0 ? 3 : 0;
}

bool StoredText::isValidUtf8 (const char* text, std::size_t size) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    for (std::size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The range of the first continuation byte rules out overlong forms, surrogates and
        // values above U+10FFFF.
        int numContinuations = 0;
        unsigned char low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)       { numContinuations = 1; }
        else if (lead == 0xe0)                  { numContinuations = 2; low = 0xa0; }
        else if (lead >= 0xe1 && lead <= 0xec)  { numContinuations = 2; }
        else if (lead == 0xed)                  { numContinuations = 2; high = 0x9f; }
        else if (lead >= 0xee && lead <= 0xef)  { numContinuations = 2; }
        else if (lead == 0xf0)                  { numContinuations = 3; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  { numContinuations = 3; }
        else if (lead == 0xf4)                  { numContinuations = 3; high = 0x8f; }
        else                                    { return false; }

        if (size - i <= (std::size_t) numContinuations)
            return false;

        for (int k = 1; k <= numContinuations; ++k)
        {
            const auto byte = bytes[i + (std::size_t) k];

            if (byte < low || byte > high)
                return false;

            low = 0x80;
            high = 0xbf;
        }

        i += (std::size_t) numContinuations + 1;
    }

    return true;
}

StoredText::Verdict StoredText::checkXml (const char* text, std::size_t size) noexcept
{
    if (size > maxBytes || ! isValidUtf8 (text, size))
        return Verdict::refused;

    auto cursor = textUpToZero (text, size);

    if (! skipXmlProlog (cursor) || cursor.peek() != '<')
        return Verdict::malformed;

    switch (readXmlStartTag (cursor))
    {
        case StartTag::broken:  return Verdict::malformed;
        case StartTag::empty:   return Verdict::accepted;
        case StartTag::open:    break;
    }

    for (int depth = 1; depth > 0;)
    {
        if (cursor.atEnd())
            return Verdict::malformed;

        if (cursor.peek() == '&')
        {
            if (! skipXmlEntity (cursor))
                return Verdict::malformed;
        }
        else if (cursor.peek() != '<')
        {
            ++cursor.position;
        }
        else if (cursor.startsWith ("</"))
        {
            // The framework does not compare the closing tag's name either.
            if (! cursor.skipPast (">"))
                return Verdict::malformed;

            --depth;
        }
        else if (const auto* section = findXmlSection (cursor))
        {
            // The search for the end starts after the whole opening, as the framework's does.
            cursor.position += std::strlen (section->opening);

            if (! cursor.skipPast (section->closing))
                return Verdict::malformed;
        }
        else
        {
            const auto tag = readXmlStartTag (cursor);

            if (tag == StartTag::broken)
                return Verdict::malformed;

            if (tag == StartTag::open && ++depth > maxDepth)
                return Verdict::refused;
        }
    }

    return Verdict::accepted;
}

StoredText::Verdict StoredText::checkJson (const char* text, std::size_t size) noexcept
{
    if (size > maxBytes || ! isValidUtf8 (text, size))
        return Verdict::refused;

    auto cursor = textUpToZero (text, size);

    // The closing brackets of the containers open at this moment, innermost last.
    char closers[maxDepth];
    int depth = 0;
    auto expectingValue = true;

    for (;;)
    {
        cursor.skipSpaces();
        const auto c = cursor.peek();

        if (cursor.atEnd())
            return Verdict::malformed;

        if (! expectingValue)
        {
            ++cursor.position;

            if (c == ',')
                expectingValue = true;
            else if (c != closers[depth - 1])
                return Verdict::malformed;
            else if (--depth == 0)
                return Verdict::accepted;

            continue;
        }

        // A closing bracket where a value could start: an empty container, or a comma before it.
        if (depth > 0 && c == closers[depth - 1])
        {
            ++cursor.position;

            if (--depth == 0)
                return Verdict::accepted;

            expectingValue = false;
            continue;
        }

        // The outer value is an object or an array; a member of an object starts with its name.
        if (depth == 0 && c != '{' && c != '[')
            return Verdict::malformed;

        if (depth > 0 && closers[depth - 1] == '}')
        {
            if (c != '"' || ! skipJsonString (cursor))
                return Verdict::malformed;

            cursor.skipSpaces();

            if (cursor.peek() != ':')
                return Verdict::malformed;

            ++cursor.position;
            cursor.skipSpaces();
        }

        const auto v = cursor.peek();

        if (v == '{' || v == '[')
        {
            if (depth == maxDepth)
                return Verdict::refused;

            closers[depth++] = v == '{' ? '}' : ']';
            ++cursor.position;
            continue;
        }

        const auto skipped = (v == '"' || v == '\'') ? skipJsonString (cursor)
                           : (v == '-' || isDigit (v)) ? skipJsonNumber (cursor)
                           : skipJsonWord (cursor);

        if (! skipped)
            return Verdict::malformed;

        expectingValue = false;
    }
}

bool StoredText::isDecimalNumber (const char* text, std::size_t size) noexcept
{
    Cursor cursor { text, text + size };

    if (cursor.peek() == '+' || cursor.peek() == '-')
        ++cursor.position;

    int numIntegerDigits = 0, numFractionDigits = 0;

    for (; isDigit (cursor.peek()); ++cursor.position)
        if (++numIntegerDigits > 18)
            return false;

    if (cursor.peek() == '.')
        for (++cursor.position; isDigit (cursor.peek()); ++cursor.position)
            ++numFractionDigits;

    if (numIntegerDigits + numFractionDigits == 0)
        return false;

    return skipExponent (cursor) && cursor.atEnd();
}
