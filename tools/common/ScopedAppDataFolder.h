#pragma once

#if defined (_WIN32)

 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>

 #include <filesystem>
 #include <stdexcept>
 #include <string>

/** For a test or tool program on Windows: makes folder the user's application-data folder (the
    roaming AppData that the shell reports, where a plug-in instance keeps its settings and
    presets) for this process alone while the object lives, then gives back the one before. The
    folder must exist.

    The shell reads that folder from the current user's registry, not from the APPDATA variable,
    so this process's view of the current user's registry is turned to a key of its own that names
    the folder; other processes, running tests in parallel, keep their own. The key is not
    volatile, because the shell makes keys of its own below it, which a volatile key would refuse.
    Objects nest: destroy them in the reverse order of their making.
*/
class ScopedAppDataFolder
{
public:
    explicit ScopedAppDataFolder (const std::filesystem::path& folder)
        : keyName (std::wstring (parentKeyName) + L"\\" + folder.filename().wstring())
    {
        // Made below the view in force now, so that the object before this one still holds it.
        root = createKey (HKEY_CURRENT_USER, keyName);
        const auto shellFolders = createKey (root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders");

        const auto value = folder.wstring();
        const auto stored = RegSetValueExW (shellFolders, L"AppData", 0, REG_SZ, reinterpret_cast<const BYTE*> (value.c_str()),
                                            (DWORD) ((value.size() + 1) * sizeof (wchar_t)));
        RegCloseKey (shellFolders);

        if (stored != ERROR_SUCCESS || RegOverridePredefKey (HKEY_CURRENT_USER, root) != ERROR_SUCCESS)
            throw std::runtime_error ("cannot redirect the application-data folder");

        previous = current;
        current = root;
    }

    ~ScopedAppDataFolder()
    {
        RegOverridePredefKey (HKEY_CURRENT_USER, previous);
        current = previous;
        RegCloseKey (root);
        RegDeleteTreeW (HKEY_CURRENT_USER, keyName.c_str());
        RegDeleteKeyW (HKEY_CURRENT_USER, parentKeyName); // only once no other process's key is left in it
    }

    ScopedAppDataFolder (const ScopedAppDataFolder&) = delete;
    ScopedAppDataFolder& operator= (const ScopedAppDataFolder&) = delete;

private:
    static HKEY createKey (HKEY parent, const std::wstring& name)
    {
        HKEY key = nullptr;

        if (RegCreateKeyExW (parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
            != ERROR_SUCCESS)
            throw std::runtime_error ("cannot make a registry key for the application-data folder");

        return key;
    }

    static constexpr const wchar_t* parentKeyName = L"Software\\Quorvelle Tests";

    /** The key that this process sees as the current user's registry; null for the real one. */
    static inline HKEY current = nullptr;

    const std::wstring keyName;
    HKEY root = nullptr;
    HKEY previous = nullptr;
};

#endif
