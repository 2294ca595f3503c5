; The Windows installer: driftmere-<version>-windows-x64-setup.exe. scripts/package-windows builds
; it with makensis, naming
;   VERSION   the project's version (2.9)
;   APP_DIR   the folder whose files are installed: driftmere.exe, config.ini, snowtemp.bmp,
;             LICENSE.txt, THIRD-PARTY-NOTICES.txt and README.txt, and the screensaver
;             driftmere.scr
;   OUTFILE   the installer to write
; and, to sign the uninstaller that the installer carries (the program and the installer itself
; are signed outside),
;   SIGN_COMMAND  a command that signs the file it is given in place (scripts/sign-windows)
;
; It installs for all users into Program Files\Driftmere, which users cannot write, so the program
; keeps each user's files in %APPDATA%\driftmere; the installer and the uninstaller never touch
; that folder. The screensaver goes where Windows lists screensavers, the 64-bit system folder
; ($SYSDIR of this 64-bit installer: System32, not SysWOW64); it finds the installed program's
; files through the uninstall entry's InstallLocation. /S installs (and uninstalls) without asking
; anything.

Unicode true
; A 64-bit installer: it runs where the program runs, and writes the 64-bit registry and
; Program Files without redirection.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS Win10
RequestExecutionLevel admin

!ifndef VERSION | APP_DIR | OUTFILE
  !error "makensis -DVERSION=... -DAPP_DIR=... -DOUTFILE=... installer.nsi"
!endif
; The uninstaller is made while the installer is compiled; !uninstfinalize (NSIS 3.08) hands it
; to the signing command before it is packed into the installer, which writes it out unchanged.
!ifdef SIGN_COMMAND
  !uninstfinalize '"${SIGN_COMMAND}" "%1"' = 0
!endif

!define PRODUCT "Driftmere"
!define PUBLISHER "The Driftmere developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Driftmere"
!define SHORTCUT "$SMPROGRAMS\Driftmere.lnk"
; The snow over the user's own desktop: the same program with --desktop.
!define LAYER_SHORTCUT "$SMPROGRAMS\Driftmere 桌面飘雪.lnk"
; Where the program has Windows start the snow over the desktop at log-in, for the user who
; turned it on: a value named Driftmere.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SCREENSAVER "$SYSDIR\driftmere.scr"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Driftmere"
; Installing again goes into the folder of the copy that is there.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}.0.0"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Copyright © 2026 ${PUBLISHER}. MIT License."

!define MUI_ICON "${__FILEDIR__}\driftmere.ico"
!define MUI_UNICON "${__FILEDIR__}\driftmere.ico"
!define MUI_ABORTWARNING
; No "run the program now" on the last page: started from the installer it would run with the
; installer's administrator rights, find Program Files writable and keep the user's files there.
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; Writing Program Files and HKLM needs an administrator; without one, say so instead of failing
; file by file.
!macro REQUIRE_ADMIN
  SetShellVarContext all
  SetRegView 64
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "admin"
    MessageBox MB_ICONSTOP|MB_OK "错误：安装和卸载 ${PRODUCT} 需要管理员权限。" /SD IDOK
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
!macroend

Function .onInit
  !insertmacro REQUIRE_ADMIN
FunctionEnd

Function un.onInit
  !insertmacro REQUIRE_ADMIN
FunctionEnd

; A file that cannot be written or removed (the program still running, a folder without rights)
; stops the work with a message and a failed exit status, so that /S fails too instead of
; reporting success: a silent run answers NSIS's own "Abort, Retry, Ignore" with Ignore.
!macro STOP_ON_ERROR message
  ${If} ${Errors}
    MessageBox MB_ICONSTOP|MB_OK "错误：${message}" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
!macroend
; Before anything is changed: an installed program that cannot be opened for writing (it runs,
; or the folder's rights forbid it) can be neither replaced nor removed.
!macro STOP_UNLESS_WRITABLE file message
  ${If} ${FileExists} "${file}"
    ClearErrors
    FileOpen $0 "${file}" a
    !insertmacro STOP_ON_ERROR "${message}"
    FileClose $0
  ${EndIf}
!macroend
!macro STOP_UNLESS_PROGRAM_WRITABLE message
  !insertmacro STOP_UNLESS_WRITABLE "$INSTDIR\driftmere.exe" "${message}"
!macroend

Section "${PRODUCT}"
  !insertmacro STOP_UNLESS_PROGRAM_WRITABLE "无法替换 $INSTDIR\driftmere.exe。如果 ${PRODUCT} 正在运行，请先退出它，再重新安装。"
  !insertmacro STOP_UNLESS_WRITABLE "${SCREENSAVER}" "无法替换 ${SCREENSAVER}。如果屏幕保护程序正在运行，请先结束它，再重新安装。"
  ClearErrors
  SetOutPath "$INSTDIR"
  ; The program and its default files. Each user's own copies live in %APPDATA%\driftmere and
  ; are made by the program at its first start there. The two default files are placed only
  ; where the folder has none, as cmake --install does: a folder chosen for the installation
  ; may hold a portable copy's settings and picture.
  File "${APP_DIR}\driftmere.exe"
  SetOverwrite off
  File "${APP_DIR}\config.ini"
  File "${APP_DIR}\snowtemp.bmp"
  SetOverwrite on
  File "${APP_DIR}\LICENSE.txt"
  File "${APP_DIR}\THIRD-PARTY-NOTICES.txt"
  File "${APP_DIR}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  !insertmacro STOP_ON_ERROR "无法写入 $INSTDIR。如果 ${PRODUCT} 正在运行，请先退出它，再重新安装。"
  ; The screensaver, where Screen Saver Settings lists it.
  SetOutPath "$SYSDIR"
  File "${APP_DIR}\driftmere.scr"
  !insertmacro STOP_ON_ERROR "无法写入 ${SCREENSAVER}。"
  SetOutPath "$INSTDIR"

  CreateShortcut "${SHORTCUT}" "$INSTDIR\driftmere.exe" "" "$INSTDIR\driftmere.exe" 0
  CreateShortcut "${LAYER_SHORTCUT}" "$INSTDIR\driftmere.exe" "--desktop" "$INSTDIR\driftmere.exe" 0

  ; "Apps & features".
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\driftmere.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  ; The program first: while it runs it cannot be removed, and then nothing else is.
  !define CANNOT_REMOVE "无法删除 $INSTDIR\driftmere.exe。如果 ${PRODUCT} 正在运行，请先退出它，再卸载。"
  !define CANNOT_REMOVE_SCREENSAVER "无法删除 ${SCREENSAVER}。如果屏幕保护程序正在运行，请先结束它，再卸载。"
  !insertmacro STOP_UNLESS_PROGRAM_WRITABLE "${CANNOT_REMOVE}"
  !insertmacro STOP_UNLESS_WRITABLE "${SCREENSAVER}" "${CANNOT_REMOVE_SCREENSAVER}"
  ClearErrors
  Delete "$INSTDIR\driftmere.exe"
  !insertmacro STOP_ON_ERROR "${CANNOT_REMOVE}"
  Delete "${SCREENSAVER}"
  !insertmacro STOP_ON_ERROR "${CANNOT_REMOVE_SCREENSAVER}"
  ; The installed files by name, never the whole folder: whatever else is in it stays, and the
  ; folder goes only when it is empty.
  Delete "$INSTDIR\config.ini"
  Delete "$INSTDIR\snowtemp.bmp"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  Delete "${LAYER_SHORTCUT}"
  ; Starting at log-in, where the user who uninstalls turned it on for this copy: it would start
  ; a program that is gone. A value that another copy wrote (a portable one, say) stays.
  ReadRegStr $0 HKCU "${RUN_KEY}" "Driftmere"
  ${If} $0 == '"$INSTDIR\driftmere.exe" --desktop'
    DeleteRegValue HKCU "${RUN_KEY}" "Driftmere"
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
