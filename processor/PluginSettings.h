#pragma once

#include <atomic>

/** The instrument's one user setting kept outside the host's project: the editor's scale.

    A single process-wide instance, `pluginSettings`, is shared by every processor and editor of
    the process. The value is atomic and saves are serialised, so instances on different threads
    may load, save and read it at the same time.
*/
struct PluginSettings
{
    /** The editor's scale in percent. The scale menu offers 75 to 150; loading accepts any integer. */
    std::atomic<int> uiScaling { 100 };

    /** Reads "Settings.json" from the product folder into this record, or writes the file with
        the current value when it is missing. A file that is refused unread or unparsed (not a
        regular file, over 1 MB, not UTF-8, nested too deep) counts as missing. A file that does
        not parse, is not an object, lacks "UiScaling" or holds there anything but a number
        whose whole part an int can hold leaves both the value and the file as they are.
    */
    void load();

    /** Writes this record to "Settings.json" in the product folder, creating the folders. A
        write that fails leaves the old file as it was. */
    void save();
};

/** The settings shared by every instance of the plug-in in this process. */
extern PluginSettings pluginSettings;
