#pragma once
// The running Windows version as an ordered number: below 8 for every version
// before Vista, 8 or more for Vista, every later version and any version not
// recognised. The program only asks "Vista or later?".
namespace kv::win {

class CPlatformInfo {
public:
    static const CPlatformInfo& Get();
    int Order() const { return order_; }
    bool VistaOrLater() const { return order_ >= 8; }

private:
    CPlatformInfo();
    int order_;
};

}  // namespace kv::win
