; KVDecrypt-<version>-setup.exe: the Windows installer (32-bit, English and
; Spanish). Built by scripts/package.sh:
;   makensis -DVERSION=5.3 -DFULL_VERSION=5.3.0.0 -DDIST=<KVDecrypt.exe, KVInstallerHelper.dll, bin\kvdecrypt.exe> -DOUTDIR=<dist> -DLICENSE=<licence> -DICON=<icon> kvdecrypt.nsi
; Installs KVDecrypt.exe, bin\kvdecrypt.exe and the licence into Program Files, a
; Start-menu shortcut and the ".kve" association; the uninstaller removes all
; of it. Before files are replaced or removed, KVInstallerHelper.dll checks
; that the family's programs are not running.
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

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTDIR}\${PRODUCT}-${VERSION}-setup.exe"
InstallDir "$PROGRAMFILES\${PRODUCT}"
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

Function .onInit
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

Section "KVDecrypt" SecMain
  SectionIn RO
  SetShellVarContext all
  !insertmacro HelperCheckRunning

  SetOutPath "$INSTDIR"
  File "${DIST}\KVDecrypt.exe"
  File "/oname=License.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; The console program has a folder of its own: Windows file names ignore
  ; case, so kvdecrypt.exe beside KVDecrypt.exe would replace it.
  SetOutPath "$INSTDIR\bin"
  File "${DIST}\bin\kvdecrypt.exe"
  SetOutPath "$INSTDIR"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\KVDecrypt.exe" "" "$INSTDIR\KVDecrypt.exe" 0
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\$(ShortcutUninstall).lnk" "$INSTDIR\Uninstall.exe"

  ; ".kve": double-click decrypts the file (the program asks for the passphrase).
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
  Delete "$INSTDIR\bin\kvdecrypt.exe"
  RMDir "$INSTDIR\bin"
  Delete "$INSTDIR\License.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}\*.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  ; ".kve" is removed only while it still points at this program.
  ReadRegStr $0 HKLM "Software\Classes\.kve" ""
  ${If} $0 == "${PROG_ID}"
    DeleteRegKey HKLM "Software\Classes\.kve"
  ${EndIf}
  DeleteRegKey HKLM "Software\Classes\${PROG_ID}"
  !insertmacro HelperAssociationsChanged
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
