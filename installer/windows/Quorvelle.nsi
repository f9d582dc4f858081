; The Windows installer: the VST3 bundle, with the factory library and the licence inside it, into
; the common VST3 folder for every user of the machine, and an uninstaller listed under the
; installed programs.
;
;   makensis -DVERSION=1.0.4 -DBUNDLE=<Quorvelle.vst3 folder> -DPRESETS=<presets folder>
;            -DLICENSE=<licence text> -DOUTFILE=<installer.exe> Quorvelle.nsi
;
; The factory library goes into the bundle's Contents\Resources\Presets, not into a user's
; folder: the installer runs as an administrator, and the current user's application data would
; be the administrator's when a standard user installs with an administrator's password. Each
; user's first instance of the plug-in copies the factory presets that user does not have into
; their own presets folder, never replacing a file. So the installer touches no user's folder,
; and the uninstaller leaves every user's presets where they are.
;
; The install folder (/D) holds the uninstaller; the plug-in always goes where hosts look for
; VST3 plug-ins. The uninstaller removes the folders of the install folder's path that the
; installer made, when they are empty, and no other.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "Quorvelle"
!define MAKER "Brindle Fox Labs"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define BUNDLE_FOLDER "$COMMONFILES64\VST3\${PRODUCT}.vst3"
!define LIBRARY_FOLDER "${BUNDLE_FOLDER}\Contents\Resources\Presets"
!define USER_PRESETS "%APPDATA%\${MAKER}\${PRODUCT}\Presets"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${MAKER}\${PRODUCT}"

!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION}, a drum and percussion synthesiser \
(a VST3 instrument), for every user of this computer.$\r$\n$\r$\n\
Close your music software before you go on.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME

!define MUI_LICENSEPAGE_TEXT_TOP "${PRODUCT} is free software under the GNU General Public License, version 3."
; The licence asks nothing of someone who only runs the program, so there is nothing to agree to.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You need not accept this licence to use ${PRODUCT}: it sets the \
conditions for passing it on or changing it. Click Next to continue."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"

!define MUI_DIRECTORYPAGE_TEXT_TOP "The plug-in goes into the folder where every host looks for VST3 \
plug-ins, $COMMONFILES64\VST3. Choose the folder for the uninstaller."
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "${PRODUCT} ${VERSION} is installed"
!define MUI_FINISHPAGE_TEXT "The plug-in:$\r$\n${BUNDLE_FOLDER}$\r$\n$\r$\n\
The factory presets:$\r$\n${LIBRARY_FOLDER}$\r$\n$\r$\n\
Each user who opens ${PRODUCT} gets them in their own presets folder, ${USER_PRESETS}, where the \
presets they save go too.$\r$\n$\r$\nThe uninstaller:$\r$\n$INSTDIR\Uninstall.exe"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "${PRODUCT} will be removed from this computer: the plug-in with its \
factory presets, and the uninstaller. Every user's presets folder (${USER_PRESETS}) is kept, with the \
factory presets copied there and every preset the user saved."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The version resource of the setup program, which Windows shows in its properties.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${MAKER}, GNU General Public License version 3"

Section "Install"
    SetRegView 64

    ; The highest folder of the install folder's path that does not exist yet, if any: from it
    ; down, the folders are made here.
    StrCpy $0 "$INSTDIR"
    StrCpy $1 ""
    ${DoUntil} ${FileExists} "$0\*.*"
        StrCpy $1 "$0"
        ${GetParent} "$0" $0
        ${IfThen} $0 == "" ${|} ${ExitDo} ${|}
    ${Loop}

    ; The plug-in, where hosts look for VST3 plug-ins, with the factory library inside.
    RMDir /r "${BUNDLE_FOLDER}"
    SetOutPath "${BUNDLE_FOLDER}"
    File /r "${BUNDLE}\*"
    SetOutPath "${LIBRARY_FOLDER}"
    File /r "${PRESETS}\*.xml"

    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; A reinstall into the same folder made nothing new: what the first one made is kept.
    ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 != ""
        WriteRegStr HKLM "${UNINSTALL_KEY}" "MadeFolder" "$1"
    ${ElseIf} $2 != "$INSTDIR"
        DeleteRegValue HKLM "${UNINSTALL_KEY}" "MadeFolder"
    ${EndIf}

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

    RMDir /r "${BUNDLE_FOLDER}"
    Delete "$INSTDIR\Uninstall.exe"

    ; The folders the installer made, from the install folder up to the highest of them, each
    ; only when nothing else is in it; none at all when the record is not above the install
    ; folder.
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "MadeFolder"
    StrLen $2 "$1\"
    StrCpy $3 "$INSTDIR\" $2
    ${If} $1 != ""
    ${AndIf} $3 == "$1\"
        StrCpy $0 "$INSTDIR"
        ${Do}
            RMDir "$0"
            ${If} $0 == $1
                ${ExitDo}
            ${EndIf}
            ${GetParent} "$0" $0
        ${LoopUntil} $0 == ""
    ${EndIf}

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DetailPrint "Every user's presets are kept in ${USER_PRESETS}."
SectionEnd
