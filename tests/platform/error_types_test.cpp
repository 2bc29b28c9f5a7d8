/*
 * Pins down the exact message texts of the exception classes and which handlers catch them. The
 * Win32 and COM cases build on SystemErrorText, which puts a label and the decimal code after the
 * system's own sentence. Expected texts are compared by their ending or against SystemErrorText
 * itself, because the sentence depends on the system and its language.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/errors.h"
#include "payload/compression_error.h"
#include "platform/system_error.h"

namespace kv {
namespace {

const std::string kCodeLabel = " Win32 Error Code: ";

// The size is compared first: with a text shorter than the ending, the unsigned subtraction would
// wrap and compare would throw std::out_of_range.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ErrorTypes, MessagesHaveTheirFixedShapes) {
    // CLogicError puts a fixed first line before its text, while CRuntimeError passes its text on
    // unchanged.
    EXPECT_EQ(CLogicError("Unknown language preference.").Message(), "Logic Error (CLE).\r\nUnknown language preference.");
    EXPECT_EQ(CRuntimeError("Buffer too small: ExpandPath").Message(), "Buffer too small: ExpandPath");
    EXPECT_EQ(CCOMError("text").Message(), "text (COM)");
    EXPECT_EQ(EUserAbort().Message(), "Aborted");
    EXPECT_EQ(EUserAbort().HelpContext(), 0);

    const CWin32Error win32(2);
    EXPECT_EQ(win32.Win32Code, 2);
    EXPECT_EQ(win32.Message(), SystemErrorText(2) + " (Win32)");
    EXPECT_TRUE(EndsWith(win32.Message(), kCodeLabel + "2 (Win32)"));
    // The system has a sentence for "file not found", ending in a line break.
    EXPECT_GT(win32.Message().size(), (kCodeLabel + "2 (Win32)").size() + 2);
    EXPECT_TRUE(EndsWith(SystemErrorText(2), "\r\n" + kCodeLabel + "2"));
    // The system's sentence alone, for a window that shows the number itself.
    EXPECT_EQ(SystemMessageText(2) + kCodeLabel + "2", SystemErrorText(2));
    EXPECT_EQ(SystemMessageText(2).find(kCodeLabel), std::string::npos);
    // A code the system does not know gives an empty sentence, not an error.
    EXPECT_EQ(SystemMessageText(987654321), "");
}

TEST(ErrorTypes, SystemErrorTextCoversSuccessUnknownCodesAndHresults) {
    const std::string success = SystemErrorText(0);
    EXPECT_TRUE(EndsWith(success, kCodeLabel + "0"));
    EXPECT_GT(success.size(), (kCodeLabel + "0").size());  // the system's text for success
    // Without a sentence there is no line break either, so the result is the label and number
    // alone.
    EXPECT_EQ(SystemErrorText(987654321), kCodeLabel + "987654321");
    try {
        // The code is printed as a signed 32-bit number: 0x80004005 is 2147500037, and less 2^32
        // that is -2147467259.
        ThrowCOMError(static_cast<std::int32_t>(0x80004005u));
        FAIL() << "no exception";
    } catch (const CCOMError& e) {
        EXPECT_TRUE(EndsWith(e.Message(), kCodeLabel + "-2147467259 (COM)")) << e.Message();
    }
}

TEST(ErrorTypes, HandlersCatchByTheClassTheyCareAbout) {
    // The narrower handler has to stand first, since a handler for the base Exception would take
    // runtime errors as well. False means either another Exception or that nothing was thrown.
    auto caughtAsRuntime = [](const std::function<void()>& raise) {
        try {
            raise();
        } catch (const CRuntimeError&) {
            return true;
        } catch (const Exception&) {
            return false;
        }
        return false;
    };
    EXPECT_TRUE(caughtAsRuntime([] { throw CWin32Error(5); }));
    EXPECT_TRUE(caughtAsRuntime([] { throw CCOMError("x"); }));
    EXPECT_TRUE(caughtAsRuntime([] { throw CCompressionError("x", -3); }));
    // Logic errors and user aborts stay outside CRuntimeError, so a handler for runtime failures
    // lets them pass.
    EXPECT_FALSE(caughtAsRuntime([] { throw CLogicError("x"); }));
    EXPECT_FALSE(caughtAsRuntime([] { throw EUserAbort(); }));

    // The same probe for CLogicError. The three classes tried with it were caught as runtime
    // errors above, so neither handler can stand in for the other.
    auto caughtAsLogic = [](const std::function<void()>& raise) {
        try {
            raise();
        } catch (const CLogicError&) {
            return true;
        } catch (const Exception&) {
            return false;
        }
        return false;
    };
    EXPECT_FALSE(caughtAsLogic([] { throw CWin32Error(5); }));
    EXPECT_FALSE(caughtAsLogic([] { throw CCOMError("x"); }));
    EXPECT_FALSE(caughtAsLogic([] { throw CCompressionError("x", 0); }));

    const CCompressionError copy = CCompressionError("message", -5);
    // The code is kept as a field of its own; the message stays exactly the text given, with no
    // number added.
    EXPECT_EQ(copy.ErrorCode, -5);
    EXPECT_EQ(copy.Message(), "message");
}

}  // namespace
}  // namespace kv
