#pragma once
// The settings object: product identity and version, the program folder, the
// registry key of the product family and the user-interface language. One per
// process, created by the entry routine; CustomGlobal() and Global() reach it.
//
// Language: the registry value HKCU\<FamilyKey>\Options "Language" holds
// "Spanish" or "English" (exact); anything else means no preference, and then
// the user's own user-interface language decides (Spanish or not). The key
// is only read, never created or written.
#include <cstdint>
#include <functional>
#include <string>

namespace kv::win {

enum TLanguagePreference : int { kPreferSpanish = 0, kPreferEnglish = 1, kNoPreference = 2 };

class TCustomGlobal {
public:
    virtual ~TCustomGlobal();

    std::string VersionText = "1.0.0";
    std::string VersionShort = "1.0";
    int VersionMajor = 1, VersionMinor = 0, VersionRelease = 0;
    std::string CompanyName, ProductFamily, ProductName, Title, LegalNotice;
    std::string ProgramFolder;  // with a trailing backslash
    std::string FamilyKey;
    std::string OptionsSection;
    bool Spanish = false;
    std::function<void(TCustomGlobal&)> OnLanguageChange;

    TLanguagePreference ReadRegistryLanguage() const;
    // Switches the thread's user-interface language.
    virtual void DoLanguageChange(int language);
    virtual std::string GetProductName() const { return std::string(); }
    void FSetVersionProperties(int major, int minor, int release);

protected:
    TCustomGlobal();
    // The construction steps that need the derived class (virtual calls).
    void Build();
};

class TGlobal : public TCustomGlobal {
public:
    TGlobal();
    std::string GetProductName() const override { return "Decrypter"; }
    void DoLanguageChange(int language) override;

    bool PassphraseFromCommandLine = false;
    int ExitCode = -1;
    std::uint64_t DecryptedCount = 0;
};

TCustomGlobal* CustomGlobal();
TGlobal* Global();

// The primary language of the user's user-interface language.
int UserUiPrimaryLanguage();
// Sets the thread's user-interface language (Vista and later, when the
// system has SetThreadUILanguage), else its locale.
void SetThreadLanguage(int primaryLanguage);

}  // namespace kv::win
