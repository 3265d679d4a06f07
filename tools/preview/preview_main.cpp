// lyrafen_preview: shows a skin without iTunes. It stages a copy of itself as iTunes.exe
// beside a copy of the plug-ins folder (the plug-in finds its folder from the host's
// program name), loads Lyrafen.dll there as iTunes does, serves the fake player behind the
// bridge, plays the scenario file and writes what the popup and the visualizer show as PNG
// pictures, plus one contact sheet of them all.
//
//   lyrafen_preview [--plugins <folder>] [--out <folder>] [--sheet <file.png>]
//                   [--user-settings] <scenario>
//   lyrafen_preview --help
//
// The plug-in reads the per-user settings file (%APPDATA%\Lyrafen\Lyrafen.ini) after the
// plug-ins folder's. The preview shows the skin as it ships, so the staged run gets an APPDATA
// of its own, an empty folder in the stage, unless --user-settings asks for the user's.
//
// The 32-bit preview host (build/win32) plays to the 32-bit plug-in as a classic host would,
// the 64-bit one (build/win64) to the 64-bit plug-in in the current protocol; both send the
// titles as UTF-16, so the scenario file (UTF-8) may hold any script.
//
// Exit codes: 0 all pictures written (or --help); 1 written, but the skin has problems
// (printed); 2 bad arguments, scenario file or cover file; 3 no plug-in, the other build's
// plug-in, or it would not start; 4 a picture could not be taken or written.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "dll_rules.h"
#include "host_double.h"
#include "scenario_rules.h"
#include "scenario_run.h"
#include "settings/settings_rules.h"
#include "settings_checks.h"
#include "skin_reading.h"
#include "skin_rules.h"

namespace {

const char kUsage[] =
    "usage: lyrafen_preview [--plugins <folder>] [--out <folder>] [--sheet <file.png>]\n"
    "                       [--user-settings] <scenario file>\n"
    "       lyrafen_preview --help\n"
    "  --plugins        the folder with Lyrafen.dll, Pictavo.dll, Lyrafen.ini and the skin\n"
    "                   bitmap (default: the Plug-ins folder beside this program)\n"
    "  --out            where the pictures go (default: the current folder)\n"
    "  --sheet          also write one picture of them all\n"
    "  --user-settings  also read your own settings, %APPDATA%\\Lyrafen\\Lyrafen.ini, as\n"
    "                   Lyrafen does (without it the preview leaves that file out)\n"
    "  --help           print this and stop\n";

// What --help adds to the usage.
const char kHelp[] =
    "\n"
    "Checks the skin first (Lyrafen.ini and the skin bitmap) and says what is wrong, then plays\n"
    "the scenario file to Lyrafen.dll and saves what the popup shows as PNG pictures. The user\n"
    "guide describes the scenario file.\n"
    "\n"
    "exit codes: 0 all pictures written; 1 written, but the skin has problems; 2 a mistake in\n"
    "the command line or the scenario file, or a cover file missing; 3 no Lyrafen.dll, the\n"
    "other build's, or it would not start; 4 a picture could not be taken or written\n";

struct Arguments {
  std::string plugins, out, sheet, scenario;
  bool help = false;
  bool userSettings = false;
};

// The profile functions look for a file named without a full path in the Windows folder, so
// the plug-ins folder is made absolute before its settings are read.
std::string FullPath(const std::string& path) {
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  return n > 0 && n < MAX_PATH ? std::string(full, n) : path;
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

bool IsFolder(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes.clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

void MakeFolders(const std::string& folder) {
  for (size_t i = 1; i <= folder.size(); ++i)
    if (i == folder.size() || folder[i] == '\\' || folder[i] == '/')
      CreateDirectoryA(folder.substr(0, i).c_str(), nullptr);
}

bool ParseArguments(int argc, char** argv, Arguments& a) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help") {
      a.help = true;
      return true;
    }
    if (arg == "--user-settings") {
      a.userSettings = true;
      continue;
    }
    std::string* option = arg == "--plugins" ? &a.plugins
                          : arg == "--out"   ? &a.out
                          : arg == "--sheet" ? &a.sheet
                                             : nullptr;
    if (option) {
      if (++i >= argc) {
        fprintf(stderr, "lyrafen_preview: %s needs a value\n%s", arg.c_str(), kUsage);
        return false;
      }
      *option = argv[i];
    } else if (arg.compare(0, 2, "--") == 0 || !a.scenario.empty()) {
      fprintf(stderr, "lyrafen_preview: unexpected \"%s\"\n%s", arg.c_str(), kUsage);
      return false;
    } else {
      a.scenario = arg;
    }
  }
  if (a.scenario.empty()) {
    fprintf(stderr, "lyrafen_preview: no scenario file given\n%s", kUsage);
    return false;
  }
  return true;
}

// The first bytes of a file, enough for its headers; empty when it cannot be read.
std::vector<uint8_t> ReadHead(const std::string& path) {
  std::vector<uint8_t> head(4096);
  FILE* f = fopen(path.c_str(), "rb");
  size_t n = f ? fread(head.data(), 1, head.size(), f) : 0;
  if (f) fclose(f);
  head.resize(n);
  return head;
}

const dllrules::Machine kOwnMachine = sizeof(void*) == 8 ? dllrules::kX64 : dllrules::kX86;

// The plug-in runs inside this process: it must come from the same build. Prints why not,
// naming what to run instead: the skin-preview package has the 32-bit preview host with the
// 32-bit DLLs in the Plug-ins folder beside it, the build tree has both builds.
bool SameBuild(const std::string& plugins) {
  const dllrules::Machine machine = dllrules::MachineOf(ReadHead(plugins + "Lyrafen.dll"));
  if (machine == kOwnMachine) return true;
  const char* own = dllrules::BuildName(kOwnMachine);
  if (machine != dllrules::kX86 && machine != dllrules::kX64) {
    fprintf(stderr, "lyrafen_preview: the Lyrafen.dll in \"%s\" is not a %s Windows DLL\n",
            plugins.c_str(), own);
    return false;
  }
  fprintf(stderr, "lyrafen_preview: the Lyrafen.dll in \"%s\" is the %s plug-in, and this "
                  "lyrafen_preview is the %s one: ",
          plugins.c_str(), dllrules::BuildName(machine), own);
  const std::string beside = hostdouble::FolderOf(hostdouble::ProgramPath()) + "Plug-ins\\";
  const bool packaged = dllrules::MachineOf(ReadHead(beside + "Lyrafen.dll")) == kOwnMachine &&
                        dllrules::MachineOf(ReadHead(beside + "Pictavo.dll")) == kOwnMachine;
  if (packaged) {
    fprintf(stderr, "copy Lyrafen.ini and the skin's pictures from there into \"%s\" beside "
                    "this lyrafen_preview.exe, which holds the %s Lyrafen.dll and Pictavo.dll "
                    "(a skin looks the same to both builds), and run lyrafen_preview without "
                    "--plugins\n",
            beside.c_str(), own);
  } else if (machine == dllrules::kX86) {
    fprintf(stderr, "run the 32-bit lyrafen_preview.exe of the skin-preview package, or "
                    "build/win32/bin/lyrafen_preview.exe, with the same --plugins\n");
  } else {
    fprintf(stderr, "run the preview host of its build, build/win64/bin/lyrafen_preview.exe "
                    "(with dist/win64/Plug-ins)\n");
  }
  return false;
}

// The per-user settings file that the plug-in reads under this APPDATA; empty without one.
std::wstring UserSettingsFile() {
  wchar_t appData[kUserPathSize];
  DWORD length = GetEnvironmentVariableW(L"APPDATA", appData, kUserPathSize);
  if (length == 0 || length >= kUserPathSize) return L"";
  char16_t folder[kUserPathSize], file[kUserPathSize];
  if (!UserSettingsPaths(reinterpret_cast<const char16_t*>(appData), folder, file)) return L"";
  return reinterpret_cast<const wchar_t*>(file);
}

std::string Narrow(const std::wstring& text) {
  char narrow[4 * kUserPathSize];
  if (!WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr))
    return "";
  return narrow;
}

bool IsFileW(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Says whether the run reads the user's own settings file, which the plug-in reads after the
// plug-ins folder's.
void TellUserSettings(bool asked, const std::wstring& file) {
  const bool there = !file.empty() && IsFileW(file);
  if (asked && there)
    printf("note: reads your own settings too, %s (--user-settings): where it has a key, its "
           "value wins over the plug-ins folder's, as in Lyrafen\n",
           Narrow(file).c_str());
  else if (asked)
    printf("note: --user-settings, but there is no %s: only the plug-ins folder's Lyrafen.ini "
           "is read\n",
           file.empty() ? "APPDATA folder" : Narrow(file).c_str());
  else if (there)
    printf("note: leaves out your own settings, %s, which Lyrafen reads after the plug-ins "
           "folder's: the pictures show the skin as it ships (--user-settings reads it too)\n",
           Narrow(file).c_str());
}

// The scenario and every cover it names, read now so that a mistake stops the run before
// anything starts. Cover paths count from the scenario file's folder.
int LoadScenario(const std::string& path, scenario::Scenario& s,
                 std::vector<std::vector<uint8_t>>& covers) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    fprintf(stderr, "lyrafen_preview: the scenario file \"%s\" could not be read\n", path.c_str());
    return 2;
  }
  std::vector<std::string> errors;
  if (!scenario::ParseScenario(std::string(bytes.begin(), bytes.end()), s, errors)) {
    for (const std::string& error : errors)
      fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return 2;
  }
  const std::string folder = hostdouble::FolderOf(path);
  covers.assign(s.tracks.size(), {});
  bool allFound = true;
  for (size_t i = 0; i < s.tracks.size(); ++i) {
    const scenario::Track& t = s.tracks[i];
    if (t.cover.empty()) continue;
    bool absolute = t.cover.size() > 1 && (t.cover[1] == ':' || t.cover[0] == '\\' || t.cover[0] == '/');
    std::string file = absolute ? t.cover : folder + t.cover;
    if (!IsFile(file) || !ReadFile(file, covers[i])) {
      fprintf(stderr, "%s: line %d: the cover file \"%s\" of track %s was not found (looked for "
                      "%s)\n",
              path.c_str(), t.line, t.cover.c_str(), t.id.c_str(), file.c_str());
      allFound = false;
    }
  }
  return allFound ? 0 : 2;
}

// Prints what the skin checks find, problems first; true when one of them is a problem.
bool ReportSkin(const preview::SkinSettings& s, const std::string& plugins) {
  std::vector<skin::Finding> all;
  auto add = [&all](const std::vector<skin::Finding>& findings) {
    all.insert(all.end(), findings.begin(), findings.end());
  };
  if (!s.settingsFound)
    all.push_back(settingscheck::MissingSettingsFile(plugins, s.textFileBeside));
  else if (!s.settingsRead)
    all.push_back(settingscheck::TooLargeSettingsFile(plugins, s.settingsSize));
  else
    add(settingscheck::CheckSettingsFile(s.settingsText, s.sectionName, s.monitors));
  add(settingscheck::CheckFont(s.font, s.sectionName));
  add(skin::CheckSkin(s.skin));
  bool problems = false;
  for (const skin::Finding& f : skin::ProblemsFirst(all)) {
    printf("skin: %s: %s\n", f.problem ? "problem" : "note", f.text.c_str());
    problems |= f.problem;
  }
  return problems;
}

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(folder + name + "\\");
      else
        DeleteFileA((folder + name).c_str());
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }
  RemoveDirectoryA(folder.c_str());
}

bool CopyTree(const std::string& from, const std::string& to) {
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((from + "*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      ok &= CopyTree(from + name + "\\", to + name + "\\");
    else
      ok &= CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE) != 0;
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return ok;
}

// Runs this program again as <temp>\lyrafen-preview-<id>\iTunes.exe with a fresh copy of the
// plug-ins folder beside it, and, unless the user's own settings are asked for, an empty
// APPDATA of its own; returns the staged run's exit code.
int RunStagedCopy(const std::string& plugins, bool userSettings) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // One stage per run, so that two previews never share a plug-ins folder.
  const std::string stage =
      std::string(temp) + "lyrafen-preview-" + std::to_string(GetCurrentProcessId()) + "\\";
  MakeFolders(stage);
  if (!CopyFileA(hostdouble::ProgramPath().c_str(), (stage + "iTunes.exe").c_str(), FALSE) ||
      !CopyTree(plugins, stage + "Plug-ins\\")) {
    fprintf(stderr, "lyrafen_preview: could not make the stage in %s\n", stage.c_str());
    return 3;
  }
  SetEnvironmentVariableA("LYRAFEN_PREVIEW_STAGED", "1");
  if (!userSettings) {
    const std::string appData = stage + "AppData\\Roaming";
    MakeFolders(appData);
    SetEnvironmentVariableA("APPDATA", appData.c_str());
  }
  std::string line = "\"" + stage + "iTunes.exe\"";
  const char* command = GetCommandLineA();  // the arguments, as given
  if (*command == '"') {
    const char* close = strchr(command + 1, '"');
    command = close ? close + 1 : command + strlen(command);
  } else {
    while (*command && *command != ' ' && *command != '\t') ++command;
  }
  int result = hostdouble::RunProcess(line + command, INFINITE);
  RemoveTree(stage);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  Arguments a;
  if (!ParseArguments(argc, argv, a)) return 2;
  if (a.help) {
    printf("%s%s", kUsage, kHelp);
    return 0;
  }
  scenario::Scenario s;
  std::vector<std::vector<uint8_t>> covers;
  if (int result = LoadScenario(a.scenario, s, covers)) return result;

  const std::string self = hostdouble::ProgramPath();
  const bool staged = _stricmp(self.substr(hostdouble::FolderOf(self).size()).c_str(), "iTunes.exe") == 0;
  std::string plugins = staged ? hostdouble::FolderOf(self) + "Plug-ins\\"
                               : WithSeparator(FullPath(
                                     a.plugins.empty() ? hostdouble::FolderOf(self) + "Plug-ins" : a.plugins));
  bool startedByUs = GetEnvironmentVariableA("LYRAFEN_PREVIEW_STAGED", nullptr, 0) > 0;
  if (!startedByUs) {
    if (!IsFolder(plugins)) {
      fprintf(stderr, "lyrafen_preview: the plug-ins folder \"%s\" does not exist; name the "
                      "folder that holds Lyrafen.dll with --plugins\n", plugins.c_str());
      return 3;
    }
    if (!IsFile(plugins + "Lyrafen.dll")) {
      fprintf(stderr, "lyrafen_preview: there is no Lyrafen.dll in \"%s\"\n", plugins.c_str());
      return 3;
    }
    if (!SameBuild(plugins)) return 3;
    if (!IsFile(plugins + "Pictavo.dll"))
      printf("note: there is no Pictavo.dll in %s: the popup will show no covers and its buttons "
             "will do nothing\n", plugins.c_str());
    else if (dllrules::MachineOf(ReadHead(plugins + "Pictavo.dll")) != kOwnMachine)
      printf("note: the Pictavo.dll in %s is not the %s one: the plug-in cannot load it, so the "
             "popup will show no covers and its buttons will do nothing\n", plugins.c_str(),
             dllrules::BuildName(kOwnMachine));
  }
  // In the staged run APPDATA is the stage's own unless --user-settings left it.
  const std::wstring userFile = UserSettingsFile();
  if (!startedByUs) TellUserSettings(a.userSettings, userFile);
  preview::SkinSettings settings = preview::ReadSkin(plugins, a.userSettings ? userFile : L"");
  bool skinProblems = startedByUs ? false : ReportSkin(settings, plugins);
  if (!staged) {
    int result = RunStagedCopy(plugins, a.userSettings);
    return result == 0 && skinProblems ? 1 : result;
  }

  preview::Run run;
  run.scenario = &s;
  run.covers = covers;
  run.settings = settings;
  run.pluginsFolder = plugins;
  if (a.userSettings) run.userSettings = userFile;
  run.outFolder = WithSeparator(a.out.empty() ? std::string(".") : a.out);
  MakeFolders(run.outFolder);
  std::vector<preview::Picture> pictures;
  int result = preview::PlayScenario(run, pictures);
  if (result) return result;
  if (!a.sheet.empty()) {
    MakeFolders(hostdouble::FolderOf(a.sheet));
    std::string name = a.scenario.substr(hostdouble::FolderOf(a.scenario).size());
    const std::string heading = std::string("Lyrafen preview (") +
                                dllrules::BuildName(kOwnMachine) + "): " + name;
    if (!preview::WriteContactSheet(pictures, heading, a.sheet)) {
      fprintf(stderr, "lyrafen_preview: could not write the contact sheet %s\n", a.sheet.c_str());
      return 4;
    }
    printf("%s\n", a.sheet.c_str());
  }
  return skinProblems ? 1 : 0;
}
