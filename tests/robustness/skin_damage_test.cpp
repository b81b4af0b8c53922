// Damaged skins: missing file, malformed XML, missing or mistyped required controls, huge
// and negative sizes, missing images, deep nesting. Neither Tamsel.exe nor an in-process
// frame may crash; a skin without a required control must not lock the PC: the taskbar is
// not left hidden and Tamsel closes itself with exit code 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "frame_fixture.h"
#include "fuzz_rng.h"
#include "process_harness.h"

namespace robustness {
namespace {

using testing_support::Process;

// Refused: Tamsel or the frame must close itself; Runs: the desktop must come up; Either: both
// outcomes pass, and only crashes, hangs, bad exit codes and a hidden taskbar count.
enum class Expect { Refused, Runs, Either };

// One named damage of the test skin; each is applied to a fresh copy.
struct SkinDamage {
    std::string name;
    Expect expect;
    // Changes the skin's XML text; returning false removes the file instead.
    std::function<bool(std::string&)> apply;
};

// Searching resumes after the inserted text, so a replacement that contains `from` is not expanded
// again: Replace("aa", "a", "ba") gives "baba".
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Wraps everything from the first <VerticalLayout up to the last </Window> in `depth` extra
// layouts and keeps the text before and after; the skin must contain both markers in that order.
std::string Nest(const std::string& xml, size_t depth) {
    size_t open = xml.find("<VerticalLayout");
    size_t close = xml.rfind("</Window>");
    std::string inner = xml.substr(open, close - open);
    std::string wrapped;
    for (size_t i = 0; i < depth; ++i) wrapped += "<VerticalLayout>";
    wrapped += inner;
    for (size_t i = 0; i < depth; ++i) wrapped += "</VerticalLayout>";
    return xml.substr(0, open) + wrapped + xml.substr(close);
}

// Named damages come first, then one per required control; the in-process test appends its random
// mutations after these.
std::vector<SkinDamage> Damages() {
    std::vector<SkinDamage> damages = {
        {"file missing", Expect::Refused, [](std::string&) { return false; }},
        {"empty file", Expect::Refused, [](std::string& x) { x.clear(); return true; }},
        {"not XML", Expect::Refused, [](std::string& x) { x = "\x89PNG\r\n\x1a\n\xff\xfe garbage"; return true; }},
        {"truncated in the middle", Expect::Refused, [](std::string& x) { x.resize(x.find("ebPwd") + 2); return true; }},
        {"unbalanced tags", Expect::Either, [](std::string& x) { x = Replace(x, "</HorizontalLayout>", ""); return true; }},
        {"unterminated attribute", Expect::Refused, [](std::string& x) { x = Replace(x, "name=\"ebPwd\"", "name=\"ebPwd"); return true; }},
        {"invalid UTF-8", Expect::Either, [](std::string& x) { x = Replace(x, "text=\"", "text=\"\xff\xc0\xaf"); return true; }},
        {"root not Window", Expect::Either, [](std::string& x) { x = Replace(Replace(x, "<Window", "<Nothing"), "</Window>", "</Nothing>"); return true; }},
        {"wrong kind: ebPwd a label", Expect::Refused, [](std::string& x) { x = Replace(x, "<Edit name=\"ebPwd\"", "<Label name=\"ebPwd\""); return true; }},
        {"wrong kind: lytUseTimer a label", Expect::Refused, [](std::string& x) {
             // The block must match the test skin's text exactly, indentation included, or nothing
             // changes.
             x = Replace(x, "<HorizontalLayout name=\"lytUseTimer\" width=\"120\">\n        <Label name=\"lblUseTimer\" text=\"--:--\" textcolor=\"#FFFFFFFF\"/>\n      </HorizontalLayout>",
                         "<Label name=\"lytUseTimer\"/><Label name=\"lblUseTimer\"/>");
             return true;
         }},
        {"huge sizes", Expect::Runs, [](std::string& x) {
             // 99999999999999999999 does not fit any 64-bit integer; the window size and minimum
             // size are set to the largest signed 32-bit value.
             x = Replace(Replace(x, "width=\"200\"", "width=\"2147483647\""), "height=\"40\"", "height=\"99999999999999999999\"");
             x = Replace(x, "<Window>", "<Window size=\"2147483647,2147483647\" mininfo=\"2147483647,2147483647\">");
             return true;
         }},
        {"negative sizes", Expect::Runs, [](std::string& x) {
             // -2147483648 is the smallest signed 32-bit value.
             x = Replace(Replace(x, "width=\"120\"", "width=\"-120\""), "height=\"36\"", "height=\"-2147483648\"");
             x = Replace(x, "<Window>", "<Window size=\"-5,-5\" caption=\"0,0,-1,-9999999\">");
             return true;
         }},
        {"odd numbers", Expect::Runs, [](std::string& x) {
             // 1e400 overflows a double; a hex width and a colour with non-hex digits follow.
             x = Replace(Replace(x, "height=\"30\"", "height=\"1e400\""), "width=\"100\"", "width=\"0x7fffffff\"");
             x = Replace(x, "bkcolor=\"#FF20406A\"", "bkcolor=\"#ZZZZZZZZZZZZZZZZZZZZ\"");
             return true;
         }},
        {"missing images", Expect::Runs, [](std::string& x) {
             x = Replace(x, "<VerticalLayout bkcolor", "<VerticalLayout bkimage=\"nowhere.png\" bkcolor");
             // The hot image path climbs out of the skin folder.
             x = Replace(x, "<Button ", "<Button normalimage=\"file='missing.png' corner='2,2,2,2'\" hotimage=\"..\\..\\x.bmp\" ");
             return true;
         }},
        {"huge text", Expect::Runs, [](std::string& x) {
             x = Replace(x, "text=\"Zelvo 2\"", "text=\"" + std::string(200000, 'W') + "\"");
             return true;
         }},
        // The library builds 64 levels at most; deeper parts are dropped, so a skin whose
        // required controls lie deeper is refused.
        {"nested 50 deep", Expect::Runs, [](std::string& x) { x = Nest(x, 50); return true; }},
        {"nested 200 deep", Expect::Either, [](std::string& x) { x = Nest(x, 200); return true; }},
        {"nested 5000 deep", Expect::Either, [](std::string& x) { x = Nest(x, 5000); return true; }},
        {"nested 100000 deep", Expect::Either, [](std::string& x) { x = Nest(x, 100000); return true; }},
    };
    // Each renamed control is one the lock needs, so every skin built here is expected to be
    // refused.
    for (const char* control : {"ebPwd", "lblError", "btnOk", "btnOkRest", "lblUseTimer", "lytUseTimer",
                                "lblRestTimer", "lytRestTimer"}) {
        std::string name = control;
        // The name is captured by value because the loop's string is gone by the time the lambda
        // runs; appending "Gone" keeps the XML valid but hides the control from lookup by name.
        damages.push_back({"without " + name, Expect::Refused, [name](std::string& x) {
                               x = Replace(x, "name=\"" + name + "\"", "name=\"" + name + "Gone\"");
                               return true;
                           }});
    }
    return damages;
}

// Writes the damaged skin file into `skinDir` (a copy of the test skin).
void Damage(const std::wstring& skinDir, const SkinDamage& damage) {
    const std::wstring file = skinDir + L"\\xml\\desktopframe.xml";
    std::string xml = testing_support::ReadFileBytes(file);
    ASSERT_FALSE(xml.empty());
    // Only the "file missing" damage returns false, which deletes the file.
    if (damage.apply(xml))
        ASSERT_TRUE(testing_support::WriteFileBytes(file, xml));
    else
        DeleteFileW(file.c_str());
}

const char* ExpectName(Expect e) { return e == Expect::Refused ? "refused" : e == Expect::Runs ? "runs" : "either"; }

// TearDown runs even when an assertion ends the test early, so no case leaves Tamsel running or
// the taskbar hidden.
class SkinDamageProcess : public ::testing::Test {
protected:
    void TearDown() override { EndProgramsAndShowTaskbar(); }
};

TEST_F(SkinDamageProcess, TamselNeverCrashesAndNeverLocksWithABrokenSkin) {
    HWND taskbar = WaitForTaskbar();
    ASSERT_NE(taskbar, nullptr);
    int refused = 0, ran = 0, faults = 0;
    for (const SkinDamage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        // A new install per damage, so one damage never carries over into the next case.
        const Install install = MakeInstall(L"robust-skin", false);
        Damage(install.Skin(), damage);
        // The taskbar is shown before each run so the checks below see only what this run did to
        // it.
        SetShown(taskbar, true);
        desktop_testing::RemoveKidSettings();

        Process tamsel = testing_support::Start(L"\"" + install.Tamsel() + L"\"", install.dir.c_str());
        ASSERT_TRUE(tamsel.Valid());
        // Either it ends by itself, or its window comes up.
        HWND window = nullptr;
        testing_support::WaitUntil([&] {
            window = DesktopWindowOf(tamsel.Id());
            // Stops on whichever comes first: the process has ended or its desktop window is
            // visible.
            return WaitForSingleObject(tamsel.Handle(), 0) == WAIT_OBJECT_0 || (window && IsWindowVisible(window));
        });
        // The pause catches a window that appeared and then closed itself.
        testing_support::QuietWindow(300);  // a window that came up may still close itself
        const bool ended = WaitForSingleObject(tamsel.Handle(), 0) == WAIT_OBJECT_0;
        // The window is looked up again after the pause because it may have been destroyed
        // meanwhile.
        window = ended ? nullptr : DesktopWindowOf(tamsel.Id());
        if (ended) {
            ++refused;
            DWORD code = tamsel.Wait(0);
            EXPECT_EQ(code, 0u) << "Tamsel ended with " << code;
            EXPECT_TRUE(IsShown(taskbar)) << "the taskbar was left hidden";
            EXPECT_NE(damage.expect, Expect::Runs) << "a usable skin was refused";
            // Each bool adds 0 or 1, so one case counts as at most one fault.
            faults += code != 0 || !IsShown(taskbar) || damage.expect == Expect::Runs;
        } else if (window) {
            ++ran;
            EXPECT_NE(damage.expect, Expect::Refused) << "a skin without what the lock needs was used";
            // A running desktop must keep the taskbar hidden.
            EXPECT_FALSE(IsShown(taskbar)) << "the desktop runs but the taskbar is visible";
            // The frame's own teardown: it shows the taskbar again and the program exits 0.
            EXPECT_TRUE(testing_support::EndSession(window));
            DWORD code = WaitPumping(tamsel, testing_support::kDeadlineMs);
            EXPECT_EQ(code, 0u) << "after the end of the session: " << code;
            EXPECT_TRUE(IsShown(taskbar));
            faults += damage.expect == Expect::Refused || code != 0;
        } else {
            // Neither ended nor showing a window: the report gives the process's own top-level
            // windows, whether the instance mutex exists and how many Tamsel processes run, then
            // the process is killed so the next case starts clean.
            ++faults;
            ADD_FAILURE() << "Tamsel runs without a desktop window (" << ExpectName(damage.expect) << "): "
                          << TopLevelWindowsOf(tamsel.Id()).size() << " top-level windows of its own, instance mutex "
                          << (NamedMutexExists(L"ZelvoTamsel") ? "present" : "absent") << ", "
                          << testing_support::CountProcesses(L"Tamsel.exe") << " Tamsel processes";
            tamsel.Kill();
        }
        // The whole install tree goes, so the next case builds its own.
        testing_support::RemoveTree(install.root);
    }
    // The count rebuilds the damage list, which has the same length each time.
    std::printf("[skin] %zu damaged skins through Tamsel.exe: %d refused (exit 0, taskbar shown), %d ran, faults %d\n",
                Damages().size(), refused, ran, faults);
}

// The same damage and random mutations of the skin, loaded by a frame in the test process.
class SkinDamageInProcess : public desktop_testing::DesktopFrameTest {};

TEST_F(SkinDamageInProcess, FrameNeverCrashesWithABrokenSkin) {
    HWND taskbar = WaitForTaskbar();
    ASSERT_NE(taskbar, nullptr);
    const std::wstring skin = testing_support::FreshTempDir(L"robust-skin-inprocess");
    const std::string original = testing_support::ReadFileBytes(desktop_testing::TestSkinDir() + L"\\xml\\desktopframe.xml");
    ASSERT_FALSE(original.empty());

    std::vector<SkinDamage> damages = Damages();
    // Each mutation's lambda reseeds from the run seed plus 3000 and its index, so a reported seed
    // and case name reproduce the same bytes.
    const uint64_t seed = FuzzSeed();
    const uint64_t mutations = FuzzCases(80);
    for (uint64_t i = 0; i < mutations; ++i) {
        damages.push_back({"mutation " + std::to_string(i), Expect::Either, [seed, i](std::string& x) {
                               Rng rng(CaseSeed(seed + 3000, i));
                               // One of four mutations: cut the file short, overwrite one to ten
                               // random bytes, insert one XML fragment at a random point, or erase
                               // a run of up to 40 bytes.
                               switch (rng.Below(4)) {
                               case 0: x.resize(rng.Below(x.size() + 1)); break;
                               case 1:
                                   for (size_t n = rng.Between(1, 10); n > 0; --n)
                                       x[rng.Below(x.size())] = static_cast<char>(rng.Below(256));
                                   break;
                               case 2: {
                                   static const char* const bits[] = {"<", ">", "/>", "\"", "=", "</VerticalLayout>", "&", "&#0;", "<!--"};
                                   x.insert(rng.Below(x.size() + 1), rng.Pick(bits));
                                   break;
                               }
                               default: x.erase(rng.Below(x.size()), rng.Between(1, 40)); break;
                               }
                               return true;
                           }});
    }

    int refused = 0, ran = 0, faults = 0;
    for (const SkinDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // The skin folder is rebuilt from the test skin for every case, so damages never stack.
        testing_support::RemoveTree(skin);
        ASSERT_TRUE(testing_support::CopyTree(desktop_testing::TestSkinDir(), skin));
        Damage(skin, damage);
        desktop_testing::UseSkin(skin);
        // Shown before creation so that a refused skin which leaves it hidden is caught.
        SetShown(taskbar, true);

        // Allocated with new; after a successful create the frame is not deleted here.
        auto* created = new a::DesktopFrame;
        HWND window = created->CreateWnd(nullptr, a::kWindowTitle, L"kid_float", DuiLib::kWindowDesktop);
        if (!window) {
            delete created;  // without a window the library never took it over
            // Removes any WM_QUIT that the failed creation posted, so it cannot end the message
            // pumping of a later case.
            MSG quit;
            while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
            }
            ++refused;
            EXPECT_TRUE(IsShown(taskbar));
            EXPECT_NE(damage.expect, Expect::Runs);
            faults += !IsShown(taskbar) || damage.expect == Expect::Runs;
            continue;
        }
        // A frame that refuses its skin closes within 300 ms of pumping; one still alive after
        // that counts as running.
        desktop_testing::PumpResult pumped = desktop_testing::PumpUntilGone(window, 300);
        if (pumped.windowGone) {
            ++refused;
            // A frame that closed itself must also have posted the quit message.
            EXPECT_TRUE(pumped.quitPosted);
            EXPECT_TRUE(IsShown(taskbar)) << "the frame closed itself but left the taskbar hidden";
            EXPECT_NE(damage.expect, Expect::Runs);
            faults += !IsShown(taskbar) || damage.expect == Expect::Runs;
        } else {
            ++ran;
            EXPECT_NE(damage.expect, Expect::Refused);
            EXPECT_FALSE(IsShown(taskbar));
            // The running frame is destroyed here and pumped until gone; its teardown must show
            // the taskbar again.
            DestroyWindow(window);
            pumped = desktop_testing::PumpUntilGone(window, testing_support::kDeadlineMs);
            EXPECT_TRUE(pumped.windowGone);
            EXPECT_TRUE(IsShown(taskbar));
            faults += damage.expect == Expect::Refused || !pumped.windowGone || !IsShown(taskbar);
        }
    }
    // The temporary skin folder is removed after the last case.
    testing_support::RemoveTree(skin);
    std::printf("[skin] %zu skins (%zu named damages, %llu mutations) in a frame in process: %d refused, %d ran, "
                "faults %d\n",
                damages.size(), Damages().size(), static_cast<unsigned long long>(mutations), refused, ran, faults);
}

}  // namespace
}  // namespace robustness
