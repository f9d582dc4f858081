; The Windows installer: the VST3 bundle into the common VST3 folder, the factory presets into the
; user's presets folder, and an uninstaller listed under the installed programs.
;
;   makensis -DVERSION=1.0.4 -DBUNDLE=<Quorvelle.vst3 folder> -DPRESETS=<presets folder>
;            -DOUTFILE=<installer.exe> Quorvelle.nsi
;
; A preset file that already exists is never replaced, so a user's changed and own presets
; survive a reinstall; the uninstaller removes the bundle and leaves every preset where it is.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define PRODUCT "Quorvelle"
!define MAKER "Brindle Fox Labs"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${MAKER}\${PRODUCT}"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
    SetRegView 64

    ; The plug-in, where hosts look for VST3 plug-ins.
    RMDir /r "$COMMONFILES64\VST3\${PRODUCT}.vst3"
    SetOutPath "$COMMONFILES64\VST3\${PRODUCT}.vst3"
    File /r "${BUNDLE}\*"

    ; The factory presets, into the folder the plug-in reads: the user's roaming application data.
    SetShellVarContext current
    SetOverwrite off
    SetOutPath "$APPDATA\${MAKER}\${PRODUCT}\Presets"
    File /r "${PRESETS}\*.xml"
    SetOverwrite on

    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetRegView 64

    RMDir /r "$COMMONFILES64\VST3\${PRODUCT}.vst3"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\${MAKER}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
