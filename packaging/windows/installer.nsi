; The Windows installer (NSIS): a per-user install with a Start-menu shortcut, an Apps & features entry and an uninstaller.
;
; Built by tools/build-windows.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DSTAGE=<folder of the game's files>
;            -DFILES=<files.nsh> -DICON=<quorenta.ico> -DSIZE_KB=<n> -DOUTFILE=<setup.exe> installer.nsi
; FILES defines the macros InstallFiles and RemoveFiles: one File and one Delete for every file the
; players' zip holds, so the uninstaller takes away exactly what was put there.

; 64-bit like the game (a 32-bit installer would also need 32-bit support that Windows on ARM
; and some Wine set-ups lack).
Target amd64-unicode
ManifestDPIAware true
; Per user: no administrator, nothing outside the user's own folders.
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorenta"
!define SHORTCUT "$SMPROGRAMS\クォレンタ.lnk"
; Where the game keeps a game in progress and its settings (the game makes it).
!define KEPT_DATA "$LOCALAPPDATA\Quorenta"

Name "Quorenta (クォレンタ)"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quorenta"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Quorenta"
VIAddVersionKey /LANG=0 "FileDescription" "Quorenta ${VERSION} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "Quorenta developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "© 2026 Quorenta developers"
VIAddVersionKey /LANG=0 "OriginalFilename" "quorenta-${VERSION}-setup.exe"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorenta.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the default; the system's language picks among them.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString RemoveKeptData ${LANG_ENGLISH} "Also delete the game kept for later and the settings?$\n(${KEPT_DATA})"
LangString RemoveKeptData ${LANG_JAPANESE} "中断中のゲームと設定も削除しますか？$\n(${KEPT_DATA})"

Section "Quorenta"
    SetOutPath "$INSTDIR"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The shortcut starts the game in its own folder.
    SetOutPath "$INSTDIR"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\quorenta.exe" "" "$INSTDIR\quorenta.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quorenta (クォレンタ)"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorenta.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quorenta developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
    !insertmacro RemoveFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "${SHORTCUT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"

    ; The kept game and settings only when asked: in the box, or with /REMOVEDATA when silent.
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/REMOVEDATA" $1
    ${If} ${Errors}
        MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "$(RemoveKeptData)" /SD IDNO IDNO keep
    ${EndIf}
    RMDir /r "${KEPT_DATA}"
    keep:
SectionEnd
