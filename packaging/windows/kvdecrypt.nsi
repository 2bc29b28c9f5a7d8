; KVDecrypt-<version>-setup.exe: the Windows installer (a 32-bit setup for
; every Windows, English and Spanish). Built by scripts/package.sh:
;   makensis -DVERSION=5.3 -DFULL_VERSION=5.3.0.0 -DDIST=<folder> -DOUTDIR=<dist> -DLICENSE=<licence> -DICON=<icon> kvdecrypt.nsi
; where <folder> holds KVInstallerHelper.dll and, in 64\ and 32\, the
; KVDecrypt.exe and kvdecrypt-cli.exe of that width.
; Installs KVDecrypt.exe, kvdecrypt-cli.exe and the licence into a folder
; inside Program Files (the 64-bit programs on 64-bit x86 Windows, the 32-bit
; ones elsewhere), a Start-menu shortcut and the ".kve" association; the
; uninstaller removes what it wrote and gives ".kve" back to the program that
; owned it before. Before files are replaced or removed, KVInstallerHelper.dll
; (32-bit, like the setup) checks that the family's programs are not running.
; Whatever the width, the setup's own records (the uninstall key, the earlier
; owner of ".kve") stay in the setup's registry view, so that an update of
; either width finds an install of the other.
;
; -DTEST_AS_32BIT_WINDOWS builds a setup that takes the 32-bit branch on any
; Windows: only scripts/test-installer.sh builds it (Wine runs the setup on a
; 64-bit prefix; a 32-bit one would have to boot all of Wine emulated).
Unicode true
ManifestDPIAware true
; VERSION ("5.3") and FULL_VERSION ("5.3.0.0") come from base/version.h
; through scripts/package.sh.
!ifndef VERSION | FULL_VERSION
  !error "define VERSION and FULL_VERSION (scripts/package.sh does)"
!endif
!define PRODUCT "KVDecrypt"
!define PUBLISHER "Tolvern Technologies"
!define PROG_ID "KVDecrypt.Container"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KVDecrypt"
!define HELPER "KVInstallerHelper.dll"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

Name "${PRODUCT} ${VERSION}"
!ifdef TEST_AS_32BIT_WINDOWS
  OutFile "${OUTDIR}\${PRODUCT}-${VERSION}-setup-test32.exe"
!else
  OutFile "${OUTDIR}\${PRODUCT}-${VERSION}-setup.exe"
!endif
; An update replaces the installed copy, wherever it was put (whatever its
; width); the default folder, which depends on the width, is set in .onInit.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FULL_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${FULL_VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_LANGDLL_ALLLANGUAGES
; The uninstaller speaks the language the setup was run in.
!define MUI_LANGDLL_REGISTRY_ROOT HKLM
!define MUI_LANGDLL_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "Installer Language"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckInstallFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Spanish"

LangString ProgramsRunning ${LANG_ENGLISH} "Close the Kestrelvane programs named in the last message, then choose Retry. Cancel stops the setup without changing anything."
LangString ProgramsRunning ${LANG_SPANISH} "Cierre los programas de Kestrelvane nombrados en el último mensaje y elija Reintentar. Cancelar detiene la instalación sin cambiar nada."
LangString FileTypeName ${LANG_ENGLISH} "Kestrelvane encrypted file"
LangString FileTypeName ${LANG_SPANISH} "Archivo encriptado de Kestrelvane"
LangString ShortcutUninstall ${LANG_ENGLISH} "Uninstall KVDecrypt"
LangString ShortcutUninstall ${LANG_SPANISH} "Desinstalar KVDecrypt"
LangString FolderNotProtected ${LANG_ENGLISH} "KVDecrypt can only be installed in a folder inside $PROGRAMFILES or $PROGRAMFILES64. It opens $\".kve$\" files for every user of this computer, so its folder must be one that only administrators can change.$\r$\n$\r$\nTo use KVDecrypt from another folder, copy KVDecrypt.exe there without installing it."
LangString FolderNotProtected ${LANG_SPANISH} "KVDecrypt solo puede instalarse en una carpeta dentro de $PROGRAMFILES o $PROGRAMFILES64. Abre los archivos $\".kve$\" de todos los usuarios de este equipo, así que su carpeta debe ser una que solo los administradores puedan cambiar.$\r$\n$\r$\nPara usar KVDecrypt desde otra carpeta, copie KVDecrypt.exe allí sin instalarlo."

; The record this installer hands to the helper (AdvancedEntry). The helper
; reads three fields: 0x20, non-zero when no language question may be asked
; (silent mode); 0x2C and 0x34, the installer's stdcall callbacks taking
; "<ShowLanguageDialog>". The callbacks are system functions of the same shape
; whose effect the installer can see afterwards: 0x34 is
; SetEnvironmentVariableA, so the hint ("<ShowLanguageDialog>", 0) deletes a
; variable of that name that the installer set beforehand; 0x2C is lstrlenA,
; whose non-zero answer leaves the dialog's controls alone.
!define RECORD_SIZE 64
!define HINT_VARIABLE "<ShowLanguageDialog>"
Var Record

!macro HelperLoad
  InitPluginsDir
  File "/oname=$PLUGINSDIR\${HELPER}" "${DIST}\${HELPER}"
  ; One reference held for the whole setup: the helper keeps its record
  ; pointer and its check state between calls.
  System::Call 'kernel32::LoadLibraryW(w "$PLUGINSDIR\${HELPER}") p.r0'
  System::Alloc ${RECORD_SIZE}
  Pop $Record
  System::Call 'kernel32::GetModuleHandleW(w "kernel32.dll") p.r1'
  System::Call 'kernel32::GetProcAddress(p r1, m "lstrlenA") p.r2'
  System::Call 'kernel32::GetProcAddress(p r1, m "SetEnvironmentVariableA") p.r3'
  IntOp $4 $Record + 0x20
  ${If} ${Silent}
    System::Call '*$4(i 1)'
  ${Else}
    System::Call '*$4(i 0)'
  ${EndIf}
  IntOp $4 $Record + 0x2C
  System::Call '*$4(p r2)'
  IntOp $4 $Record + 0x34
  System::Call '*$4(p r3)'
  System::Call '$PLUGINSDIR\${HELPER}::AdvancedEntry(p $Record) i.r0'
!macroend

; The family's programs must not run while files change. With a window the
; helper warns the user and setup offers Retry; silent, it closes them itself.
!macro HelperCheckRunning
  ${Do}
    ${If} ${Silent}
      System::Call '$PLUGINSDIR\${HELPER}::EntryPoint2(p 0) i.r0'
    ${Else}
      System::Call '$PLUGINSDIR\${HELPER}::EntryPoint2(p $HWNDPARENT) i.r0'
    ${EndIf}
    ${If} $0 == 1
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramsRunning)" /SD IDCANCEL IDRETRY +2
    Abort
  ${Loop}
!macroend

; The shell learns that file associations changed, and has processed it.
!macro HelperAssociationsChanged
  System::Call '$PLUGINSDIR\${HELPER}::EntryPoint11(i 0) i.r0'
!macroend

; Values of the uninstall key: the Start-menu shortcuts this setup wrote (full
; paths) and the file type that owned ".kve" before.
!define SHORTCUT_PROGRAM "ProgramShortcut"
!define SHORTCUT_UNINSTALL "UninstallShortcut"
!define PREVIOUS_TYPE "PreviousKveFileType"

!macro DeleteRecordedShortcut value
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "${value}"
  ${If} $0 != ""
    Delete "$0"
  ${EndIf}
!macroend
!macro DeleteRecordedShortcuts
  !insertmacro DeleteRecordedShortcut "${SHORTCUT_PROGRAM}"
  !insertmacro DeleteRecordedShortcut "${SHORTCUT_UNINSTALL}"
!macroend

; The width of the programs installed: "64" on x86-64 Windows, "32" on 32-bit
; Windows and on ARM (which runs 32-bit x86 programs in every version).
Var Width
Function ChooseWidth
  StrCpy $Width 32
  !ifndef TEST_AS_32BIT_WINDOWS
    ${If} ${IsNativeAMD64}
      StrCpy $Width 64
    ${EndIf}
  !endif
FunctionEnd

Function .onInit
  Call ChooseWidth
  ; Neither /D= nor an earlier install named the folder.
  ${If} $INSTDIR == ""
    ${If} $Width == 64
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
    ${EndIf}
  ${EndIf}
  !insertmacro HelperLoad
  ; The language hint: the helper calls the record's 0x34 callback when the
  ; user may want to choose the language of the setup.
  System::Call 'kernel32::SetEnvironmentVariableA(m "${HINT_VARIABLE}", m "1")'
  System::Call '$PLUGINSDIR\${HELPER}::EntryPoint1(i 0) i.r0'
  System::Call 'kernel32::GetEnvironmentVariableA(m "${HINT_VARIABLE}", p 0, i 0) i.r5'
  ${If} $5 == 0
  ${AndIfNot} ${Silent}
    !insertmacro MUI_LANGDLL_DISPLAY
  ${EndIf}
FunctionEnd

Function .onGUIEnd
  System::Free $Record
FunctionEnd

; The ".kve" association runs the installed program for every user, so a
; folder that an ordinary user can change would let that user run code as
; anyone who opens a container. Program Files (both views) is where the system
; lets only administrators change a folder and every folder above it; rights
; set on a folder elsewhere would not stop a user who may rename a folder above
; it and put another in its place.
; $0 becomes 1 when the path lies inside the folder (a name below it, compared
; without regard to case, as Windows compares names); uses $2 and $3.
!macro SetIfInside path folder
  StrLen $3 "${folder}"
  StrCpy $2 "${path}" $3
  ${If} $2 == "${folder}"
    StrCpy $2 "${path}" "" $3
    StrCpy $3 $2 1
    ${If} $3 == "\"
    ${AndIf} $2 != "\"
      StrCpy $0 1
    ${EndIf}
  ${EndIf}
!macroend

; Sets $0 to 1 when $INSTDIR lies inside Program Files, otherwise to 0.
Function InstallFolderIsProtected
  Push $1
  Push $2
  Push $3
  ; "..", "." and doubled separators resolved as the system resolves them (the
  ; GetFullPathName instruction would want the folder to exist already).
  System::Call 'kernel32::GetFullPathNameW(w "$INSTDIR", i ${NSIS_MAX_STRLEN}, w .r1, p 0) i.r2'
  ${If} $2 = 0
  ${OrIf} $2 >= ${NSIS_MAX_STRLEN}
    StrCpy $1 ""
  ${EndIf}
  StrCpy $0 0
  !insertmacro SetIfInside $1 $PROGRAMFILES
  !insertmacro SetIfInside $1 $PROGRAMFILES64
  Pop $3
  Pop $2
  Pop $1
FunctionEnd

Function CheckInstallFolder
  Call InstallFolderIsProtected
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderNotProtected)"
    Abort
  ${EndIf}
FunctionEnd

Section "KVDecrypt" SecMain
  SectionIn RO
  SetShellVarContext all
  ; A silent setup (/D=) passes no page: the folder is checked here as well.
  Call InstallFolderIsProtected
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderNotProtected)" /SD IDOK
    Abort
  ${EndIf}
  !insertmacro HelperCheckRunning

  SetOutPath "$INSTDIR"
  ${If} $Width == 64
    File "${DIST}\64\KVDecrypt.exe"
    File "${DIST}\64\kvdecrypt-cli.exe"
  ${Else}
    File "${DIST}\32\KVDecrypt.exe"
    File "${DIST}\32\kvdecrypt-cli.exe"
  ${EndIf}
  ; Earlier versions kept the console program as bin\kvdecrypt.exe.
  Delete "$INSTDIR\bin\kvdecrypt.exe"
  RMDir "$INSTDIR\bin"
  File "/oname=License.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The shortcuts of an earlier install go first (their names follow the
  ; language it was run in); each written one is recorded for the uninstaller,
  ; which deletes exactly those files.
  !insertmacro DeleteRecordedShortcuts
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\KVDecrypt.exe" "" "$INSTDIR\KVDecrypt.exe" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "${SHORTCUT_PROGRAM}" "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\$(ShortcutUninstall).lnk" "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "${SHORTCUT_UNINSTALL}" "$SMPROGRAMS\${PRODUCT}\$(ShortcutUninstall).lnk"

  ; ".kve": double-click decrypts the file (the program asks for the passphrase).
  ; The type that owned it before is remembered, to be given ".kve" back when
  ; this copy is removed; an update keeps what the first install remembered.
  ReadRegStr $0 HKLM "Software\Classes\.kve" ""
  ${If} $0 == ""
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "${PREVIOUS_TYPE}"
  ${ElseIf} $0 != "${PROG_ID}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "${PREVIOUS_TYPE}" $0
  ${EndIf}
  WriteRegStr HKLM "Software\Classes\.kve" "" "${PROG_ID}"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}" "" "$(FileTypeName)"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\KVDecrypt.exe,0"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\KVDecrypt.exe" "%1"'
  !insertmacro HelperAssociationsChanged

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${FULL_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\KVDecrypt.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  !insertmacro HelperLoad
  !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

Function un.onGUIEnd
  System::Free $Record
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  !insertmacro HelperCheckRunning

  Delete "$INSTDIR\KVDecrypt.exe"
  Delete "$INSTDIR\kvdecrypt-cli.exe"
  Delete "$INSTDIR\License.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ; The user's own shortcuts in the same folder stay, and so does the folder.
  !insertmacro DeleteRecordedShortcuts
  RMDir "$SMPROGRAMS\${PRODUCT}"

  ; The file type is this copy's while its command runs this copy's program;
  ; otherwise another install owns it now and it stays as it is.
  ReadRegStr $0 HKLM "Software\Classes\${PROG_ID}\shell\open\command" ""
  ${If} $0 == '"$INSTDIR\KVDecrypt.exe" "%1"'
    DeleteRegKey HKLM "Software\Classes\${PROG_ID}"
    ; ".kve" goes back to the type that owned it before, while that type is
    ; still registered; only the value this setup wrote is removed otherwise,
    ; and the key only when nothing else is left in it.
    ReadRegStr $0 HKLM "Software\Classes\.kve" ""
    ${If} $0 == "${PROG_ID}"
      ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "${PREVIOUS_TYPE}"
      ${If} $1 != ""
        ClearErrors
        EnumRegKey $2 HKLM "Software\Classes\$1" 0
        ${If} ${Errors}
          StrCpy $1 ""
        ${EndIf}
      ${EndIf}
      ${If} $1 != ""
        WriteRegStr HKLM "Software\Classes\.kve" "" $1
      ${Else}
        DeleteRegValue HKLM "Software\Classes\.kve" ""
        DeleteRegKey /ifempty HKLM "Software\Classes\.kve"
      ${EndIf}
    ${EndIf}
  ${EndIf}
  !insertmacro HelperAssociationsChanged
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
