// The program's version block as Windows itself reads it (file properties, the task manager):
// version_block_tests PATH\mirkaz.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Failed checks so far; main prints the total and turns it into the exit code.
int Failed = 0;

// Counts a failure and returns, so one run reports several mismatches; a caller that can't go on
// must stop by itself.
void Expect(bool Ok, const char* What) {
    if (!Ok) {
        std::printf("FAIL: %s\n", What);
        ++Failed;
    }
}

// Looks up one named string in the loaded block. A missing or empty one comes back as an empty
// string, which matches none of the expected texts and so counts as a failure.
std::wstring Value(std::vector<char>& Block, const wchar_t* Name) {
    void* Text = nullptr;
    UINT Length = 0;
    // The table's key is language then code page in hex: 0419 is 1049 and 04e3 is 1251, the pair
    // the Translation check expects.
    const std::wstring Path = std::wstring(L"\\StringFileInfo\\041904e3\\") + Name;
    if (!VerQueryValueW(Block.data(), Path.c_str(), &Text, &Length) || Length == 0) {
        return {};
    }
    // Text points into Block, so the string is copied out here.
    return static_cast<const wchar_t*>(Text);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::printf("usage: version_block_tests PROGRAM.exe\n");
        return 2;
    }
    DWORD Ignored = 0;
    const DWORD Size = GetFileVersionInfoSizeW(argv[1], &Ignored);
    Expect(Size > 0, "the program has a version block");
    if (Size == 0) {
        return 1;
    }
    std::vector<char> Block(Size);
    Expect(GetFileVersionInfoW(argv[1], 0, Size, Block.data()) != 0, "the block can be read");

    void* Fixed = nullptr;
    UINT Length = 0;
    Expect(VerQueryValueW(Block.data(), L"\\", &Fixed, &Length) &&
               Length >= sizeof(VS_FIXEDFILEINFO),
           "the block has its fixed part");
    if (Fixed != nullptr) {
        const auto* Info = static_cast<const VS_FIXEDFILEINFO*>(Fixed);
        // MAKELONG takes the low word first: (0, 1) is 0x00010000, read as 1.0, and (5, 0) is 5,
        // read as 0.5.
        Expect(Info->dwFileVersionMS == MAKELONG(0, 1) && Info->dwFileVersionLS == MAKELONG(5, 0),
               "file version 1.0.0.5");
        Expect(Info->dwProductVersionMS == MAKELONG(0, 1) &&
                   Info->dwProductVersionLS == MAKELONG(5, 0),
               "product version 1.0.0.5");
        Expect(Info->dwFileType == VFT_APP, "a program");
    }

    void* Translation = nullptr;
    // Four bytes are exactly one language and code page pair; the length is tested before the two
    // words are read.
    Expect(VerQueryValueW(Block.data(), L"\\VarFileInfo\\Translation", &Translation, &Length) &&
               Length == 4 && static_cast<const WORD*>(Translation)[0] == 1049 &&
               static_cast<const WORD*>(Translation)[1] == 1251,
           "Russian, in the Cyrillic character set");

    const std::wstring Title = L"\u041f\u0430\u0441\u044c\u044f\u043d\u0441 \"Mirkaz\"";
    // The ProductVersion text has two parts, though the fixed part holds all four numbers.
    const struct {
        const wchar_t* Name;
        std::wstring Expected;
    } Texts[] = {
        {L"FileDescription", Title},
        {L"ProductName", Title},
        {L"CompanyName", L"Mirkaz project"},
        {L"LegalCopyright", L"\u00a9 2009, 2026 Mirkaz project, GPL-3.0-or-later"},
        {L"FileVersion", L"1.0.0.5"},
        {L"ProductVersion", L"1.0"},
        {L"InternalName", L"Mirkaz"},
        {L"OriginalFilename", L"Mirkaz"},
    };
    for (const auto& T : Texts) {
        const std::wstring Got = Value(Block, T.Name);
        if (Got != T.Expected) {
            std::printf("FAIL: %ls is \"%ls\"\n", T.Name, Got.c_str());
            ++Failed;
        }
    }
    std::printf("%d failed\n", Failed);
    return Failed == 0 ? 0 : 1;
}
