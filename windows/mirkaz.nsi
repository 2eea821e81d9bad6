; The Windows installer of Mirkaz, built by scripts/windows.sh with Debian's makensis:
;   makensis -INPUTCHARSET UTF8 -DVERSION=... -DFOLDER=... -DFILES=... -DICON=... -DPICTURE=...
;            -DOUTFILE=...
; FOLDER is the portable folder the zip holds; FILES lists its files for the uninstaller; PICTURE
; is the picture of the finish page, rendered with the cards.
;
; For every user (in Program Files, with administrator rights) or for the current user alone (in
; the user's own programs folder, with none): chosen on a page, or by /AllUsers or /CurrentUser
; with /S for a silent install. A Start-menu entry, and an uninstaller Windows knows of.
;
; An earlier install, of either kind, is updated in its kind and (unless the player picks another)
; its folder: its own uninstaller takes away what it put there, the new files take their place, and
; the Start-menu entry and the entry in the list of programs stay one each. The uninstaller tells
; its kind by the entry that names its folder.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP "Mirkaz"
!define TITLE "Пасьянс $\"Mirkaz$\""
; The installer's own sentences put the name after «Установка», «мастера установки», «файлов»:
; it goes in as a genitive. The few sentences that need another case are given whole below.
!define TITLE_GENITIVE "пасьянса $\"Mirkaz$\""
!define TITLE_ACCUSATIVE "пасьянс $\"Mirkaz$\""
!define PUBLISHER "Mirkaz project"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "${TITLE_GENITIVE}"
OutFile "${OUTFILE}"
BrandingText "${APP} ${VERSION}"

; Administrators may choose either; everyone else installs for themselves.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE \
  "Установить ${TITLE_ACCUSATIVE} для всех пользователей этого компьютера может только администратор."
!define MULTIUSER_INIT_TEXT_ADMINREQUIRED "Для этого нужны права администратора."
!define MULTIUSER_INIT_TEXT_POWERREQUIRED "${MULTIUSER_INIT_TEXT_ADMINREQUIRED}"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURE}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\mirkaz.exe"
!define MUI_FINISHPAGE_RUN_TEXT "&Запустить ${TITLE_ACCUSATIVE}"

; The folder of the earlier install being updated; empty when there is none.
Var Earlier
; 1 when the uninstaller's folder is the one its install mode's entry names.
Var Registered

!define MULTIUSER_INSTALLMODEPAGE_TEXT_TOP \
  "Установить ${TITLE_ACCUSATIVE} только для себя или для всех пользователей этого компьютера? $(^ClickNext)"
!define MULTIUSER_PAGE_CUSTOMFUNCTION_PRE SkipWhenUpdating
!define MULTIUSER_PAGE_CUSTOMFUNCTION_SHOW InstallModeHeader
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_DIRECTORYPAGE_TEXT_TOP \
  "${TITLE} будет установлен в эту папку. Чтобы выбрать другую, нажмите кнопку $\"Обзор$\". $_CLICK"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "${TITLE} будет удалён с этого компьютера. $_CLICK"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${TITLE}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка ${TITLE_GENITIVE}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "© 2009, 2026 ${PUBLISHER}, GPL-3.0-or-later"

; Whether two folder names name the same folder, whatever their case or short forms: 1 or 0 in $0.
Function un.SameFolder
  Exch $1
  Exch
  Exch $2
  GetFullPathName $1 $1
  GetFullPathName $2 $2
  StrCpy $0 0
  ${If} $1 != ""
  ${AndIf} $1 == $2 ; case-insensitive
    StrCpy $0 1
  ${EndIf}
  Pop $2
  Pop $1
FunctionEnd

Function .onInit
  !insertmacro MULTIUSER_INIT
  ; An earlier install is updated in place: one of the kind asked for, otherwise one of the other
  ; kind, so that a second copy is never made beside the first.
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $R1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $MultiUser.InstallMode == "AllUsers"
  ${AndIf} $R0 == ""
  ${AndIf} $R1 != ""
    Call MultiUser.InstallMode.CurrentUser
  ${ElseIf} $MultiUser.InstallMode == "CurrentUser"
  ${AndIf} $R1 == ""
  ${AndIf} $R0 != ""
    ${If} $MultiUser.Privileges != "Admin"
    ${AndIf} $MultiUser.Privileges != "Power"
      MessageBox MB_OK|MB_ICONSTOP \
        "${TITLE} установлен для всех пользователей этого компьютера: обновить его может только администратор." \
        /SD IDOK
      Quit
    ${EndIf}
    Call MultiUser.InstallMode.AllUsers
  ${EndIf}
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $Earlier $R0
  ${Else}
    StrCpy $Earlier $R1
  ${EndIf}
  ${If} $Earlier != ""
    StrCpy $INSTDIR $Earlier
  ${EndIf}
FunctionEnd

; When updating, the kind is the earlier install's: no page asks for it. Its folder is offered
; first; another folder moves the install there, since the earlier files go either way.
Function SkipWhenUpdating
  ${If} $Earlier != ""
    Abort
  ${EndIf}
FunctionEnd

; The page's subtitle in the case its sentence needs.
Function InstallModeHeader
  !insertmacro MUI_HEADER_TEXT "$(MULTIUSER_TEXT_INSTALLMODE_TITLE)" \
    "Выберите, для кого установить ${TITLE_ACCUSATIVE}."
FunctionEnd

Function un.onInit
  ; The uninstaller's own folder, before the install-mode code reads one from the registry.
  StrCpy $R9 $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  ; The kind is the one whose entry names this folder, whatever the command line says: Windows'
  ; list of programs, a double click and uninstall.exe /S all come here.
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  Push $R0
  Push $R9
  Call un.SameFolder
  StrCpy $Registered $0
  ${If} $Registered == 1
    ${If} $MultiUser.Privileges != "Admin"
    ${AndIf} $MultiUser.Privileges != "Power"
      MessageBox MB_OK|MB_ICONSTOP \
        "${TITLE} установлен для всех пользователей этого компьютера: удалить его может только администратор." \
        /SD IDOK
      Quit
    ${EndIf}
    Call un.MultiUser.InstallMode.AllUsers
  ${Else}
    ReadRegStr $R1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    Push $R1
    Push $R9
    Call un.SameFolder
    StrCpy $Registered $0
    ${If} $Registered == 1
      Call un.MultiUser.InstallMode.CurrentUser
    ${EndIf}
  ${EndIf}
  StrCpy $INSTDIR $R9
FunctionEnd

Section
  ; The earlier version's own uninstaller, run in place so that this waits for it, takes away the
  ; files it put there: their names may differ from this version's.
  ${If} $Earlier != ""
  ${AndIf} ${FileExists} "$Earlier\uninstall.exe"
    ExecWait '"$Earlier\uninstall.exe" /S /$MultiUser.InstallMode _?=$Earlier'
  ${EndIf}

  SetOutPath "$INSTDIR"
  File /r "${FOLDER}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shell context (all users or this one) was set by the install mode.
  CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\mirkaz.exe"

  ; Under HKLM for every user, under HKCU for one: SHCTX follows the install mode.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mirkaz.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${APP}.lnk"
  ; Only the files we put there, and the folders only once empty: the folder may have been
  ; chosen by the player and hold other things.
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The entry goes only if it is this folder's: a stray copy of the uninstaller elsewhere leaves
  ; the installed game's entry alone.
  ${If} $Registered == 1
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd
