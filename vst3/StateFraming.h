#pragma once

#include <cstddef>

/**
    The framing that the framework's VST3 client puts around the processor's state when a host
    saves a project, checked before the framework reads a host's bytes back.

    Behind the processor's own block the client writes eight zero bytes, its private value tree
    ("JUCEPrivateData", holding its bypass flag), that tree's size in eight little-endian bytes and
    the text "JUCEPrivateData". Reading a state back, it trusts the size it finds before the text:
    subtracted from the block's size unchecked, a damaged size makes it parse a value tree from
    memory outside the block and hand the processor a length that is not the block's.
*/
namespace StateFraming
{
    /** True when size bytes at data end exactly as the framework frames a state: the marker text
        last, a size before it that leaves room for the eight zero bytes in front of the private
        tree, those zero bytes, and a private tree of exactly the form the framework writes (its
        bypass flag set or not). The processor's block in front is not looked at. */
    bool isWellFormed (const void* data, std::size_t size);
}
