// Thousands of broken kid settings files, each written to the real settings path and loaded
// by a real desktop frame in every scope; every outcome is checked against an oracle that
// reads the file independently.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frame_fixture.h"
#include "fuzz_rng.h"
#include "settings_mutator.h"
#include "settings_oracle.h"
#include "test_support.h"

namespace robustness {
namespace {

constexpr wchar_t kHintChinese[] = L"\x9ed8\x8ba4\x5bc6\x7801\xff1a" L"480917 (Zelvo-\x5b89\x5168\x8bbe\x7f6e-\x4fee\x6539\x5bc6\x7801\x4fee\x6539)";
constexpr wchar_t kHintEnglish[] = L"Default: 480917 (Zelvo-Safe Setting-Password Change)";

// A state that no load produces by itself, so that "unchanged" can be told apart.
constexpr char kPrimeFile[] = R"({"mdPwd":"primed-digest","timeEnabled":true,"timeUse":7,"timeRest":3})";
constexpr wchar_t kPrimeLabel[] = L"primed label";

const Scope kScopes[] = {Scope::All, Scope::Password, Scope::Timing};

const char* ScopeName(Scope scope) {
    return scope == Scope::All ? "All" : scope == Scope::Password ? "Password" : "Timing";
}

double NowMicros() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return counter.QuadPart * 1e6 / frequency.QuadPart;
}

struct TimedLoad {
    size_t bytes;
    double micros;
    std::string bytesOfFile;  // kept only for large files, to measure again
    std::string what;
};

class SettingsFuzz : public desktop_testing::DesktopFrameTest {
protected:
    void SetUp() override {
        DesktopFrameTest::SetUp();
        Open();
    }

    const wchar_t* Hint() const { return frame->ChineseUi() ? kHintChinese : kHintEnglish; }

    // The frame's password part, and what a countdown made of the timing values handed on.
    FrameState Observe() const {
        FrameState state;
        state.digest = frame->PwdDigest();
        state.label = Text(L"lblError");
        state.useSeconds = m_countdown.UseSecondsLeft();
        state.restSeconds = m_countdown.RestSecondsLeft();
        state.useTimerShown = m_useStarted;
        return state;
    }

    // Puts the frame and the countdown into the primed state, then lets `placeFile` set up
    // the path.
    void Prime() {
        desktop_testing::WriteKidSettings(kPrimeFile);
        m_countdown = a::UseRestCountdown(NoTicks);
        m_countdown.Start(frame->LoadKidSettings(a::SettingsScope::All));
        m_useStarted = false;
        Control(L"lblError")->SetText(kPrimeLabel);
    }

    // One load in one scope; returns its time in microseconds, or a negative value when
    // an exception left the loader.
    double Load(Scope scope) {
        double start = NowMicros();
        a::TimingReading timing;
        try {
            timing = frame->LoadKidSettings(static_cast<a::SettingsScope>(scope));
        } catch (...) {
            return -1;
        }
        const double took = NowMicros() - start;
        const a::CountdownSteps steps = m_countdown.Start(timing);
        m_useStarted = std::any_of(steps.begin(), steps.end(), [](const a::CountdownAction& action) {
            return action.step == a::CountdownStep::ShowUseCountdown;
        });
        return took;
    }

    // Compares the frame with the oracle's prediction; reports the first few mismatches.
    bool Check(const FrameState& after, const Prediction& p, const std::string& what) {
        bool ok = (!p.digest || after.digest == *p.digest) && (!p.label || after.label == *p.label) &&
                  (!p.useSeconds || after.useSeconds == *p.useSeconds) &&
                  (!p.restSeconds || after.restSeconds == *p.restSeconds) &&
                  after.useTimerShown == p.useTimerShown;
        if (!ok && ++m_reported <= 10) {
            ADD_FAILURE() << what << " [" << p.why << "]\n  digest " << after.digest << " expected "
                          << p.digest.value_or("<any>") << "\n  label "
                          << testing::PrintToString(after.label) << " expected "
                          << testing::PrintToString(p.label.value_or(L"<any>")) << "\n  use "
                          << after.useSeconds << " expected " << p.useSeconds.value_or(-1) << ", rest "
                          << after.restSeconds << " expected " << p.restSeconds.value_or(-1)
                          << ", use countdown shown " << after.useTimerShown << " expected "
                          << p.useTimerShown;
        }
        return ok;
    }

    // Primes, places the file by `placeFile`, loads in `scope` and checks.
    template <typename PlaceFile>
    bool LoadCase(Scope scope, FileSituation situation, const std::string& bytes, const std::string& what,
                  PlaceFile placeFile, double* micros = nullptr) {
        Prime();
        placeFile();
        FrameState before = Observe();
        double took = Load(scope);
        ++loads;
        if (took < 0) {
            ++exceptions;
            ADD_FAILURE() << what << ": an exception left the loader";
            return false;
        }
        if (micros) *micros = took;
        return Check(Observe(), PredictLoad(before, situation, bytes, scope, Hint()),
                     what + " scope " + ScopeName(scope));
    }

    uint64_t loads = 0;
    uint64_t exceptions = 0;

private:
    int m_reported = 0;
    // Only loads reach this countdown: no tick asks it to read.
    static a::TimingReading NoTicks() { return std::nullopt; }
    a::UseRestCountdown m_countdown{NoTicks};
    bool m_useStarted = false;  // the last load started the use countdown
};

TEST_F(SettingsFuzz, GeneratedFilesMatchTheOracleInEveryScope) {
    const uint64_t seed = FuzzSeed();
    const uint64_t cases = FuzzCases(800);
    const size_t maxLarge = static_cast<size_t>(EnvNumber("TAMSEL_FUZZ_MAX_LARGE", 256u << 10));
    const std::wstring path = desktop_testing::KidSettingsFile();
    uint64_t mismatches = 0, rewritten = 0;
    std::vector<TimedLoad> timed;

    for (uint64_t i = 0; i < cases; ++i) {
        SettingsFileCase c = MakeSettingsCase(seed, i, maxLarge);
        std::string what = "seed " + std::to_string(seed) + " case " + std::to_string(i) + " (" + c.kind + ", " +
                           std::to_string(c.bytes.size()) + " bytes)";
        for (Scope scope : kScopes) {
            double micros = 0;
            if (!LoadCase(scope, FileSituation::Present, c.bytes, what,
                          [&] { desktop_testing::WriteKidSettings(c.bytes); }, &micros))
                ++mismatches;
            if (scope == Scope::All) timed.push_back({c.bytes.size(), micros, c.bytes.size() >= 65536 ? c.bytes : "", what});
        }
        // The loader only reads: the file is as it was written.
        if (testing_support::ReadFileBytes(path) != c.bytes && ++rewritten <= 3)
            ADD_FAILURE() << what << ": the settings file changed during the loads";
    }

    // Linear time: a large file may not take the loader far longer than the test takes to
    // read the same file and parse it with the oracle's reader (the cost per byte differs a
    // hundredfold between shapes, so sizes are not compared across shapes here;
    // LoadTimeGrowsLinearlyWithSize does that per shape). An outlier is measured again, three
    // times, the fastest counting, since other programs share the machine.
    auto referenceMicros = [&](const std::string& bytes) {
        desktop_testing::WriteKidSettings(bytes);
        double best = 1e300;
        for (int run = 0; run < 2; ++run) {
            double start = NowMicros();
            OracleParses(testing_support::ReadFileBytes(path));
            best = std::min(best, NowMicros() - start);
        }
        return best;
    };
    // Generous: a loader quadratic in the size would stand hundreds of times above.
    constexpr double kSlowFactor = 20;
    size_t slow = 0, large = 0;
    double worstRatio = 0;
    std::string worstCase;
    for (const TimedLoad& t : timed) {
        if (t.bytes < 65536) continue;
        ++large;
        // A floor of 2 ms: below it the machine's noise decides.
        const double reference = std::max(referenceMicros(t.bytesOfFile), 2000.0);
        double best = t.micros;
        if (best / reference > kSlowFactor) {
            for (int again = 0; again < 3; ++again) {
                double micros = 0;
                LoadCase(Scope::All, FileSituation::Present, t.bytesOfFile, "re-measure", [&] {
                    desktop_testing::WriteKidSettings(t.bytesOfFile);
                }, &micros);
                best = std::min(best, micros);
            }
        }
        if (best / reference > worstRatio) worstCase = t.what;
        worstRatio = std::max(worstRatio, best / reference);
        if (best / reference > kSlowFactor) {
            ++slow;
            ADD_FAILURE() << "a file of " << t.bytes << " bytes took the loader " << best << " us, "
                          << best / reference << " times the test's own read and parse";
        }
    }

    std::printf("[settings] seed %llu: %llu generated files, %llu loads, mismatches %llu, exceptions %llu, "
                "files changed %llu, large files %zu (worst ratio of load to read+parse %.1f: %s), slow outliers %zu\n",
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(cases),
                static_cast<unsigned long long>(loads), static_cast<unsigned long long>(mismatches),
                static_cast<unsigned long long>(exceptions), static_cast<unsigned long long>(rewritten),
                large, worstRatio, worstCase.c_str(), slow);
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(exceptions, 0u);
}

TEST_F(SettingsFuzz, FixedFilesFromTheConversionTable) {
    // The valid seeds and every odd number in every key.
    std::vector<std::string> files = ValidSettingsFiles();
    for (const std::string& number : OddNumberTexts()) {
        files.push_back("{\"mdPwd\":" + number + ",\"timeEnabled\":" + number + ",\"timeUse\":" + number +
                        ",\"timeRest\":" + number + "}");
        files.push_back("{\"timeEnabled\":true,\"timeUse\":" + number + ",\"timeRest\":" + number + "}");
    }
    const char* const more[] = {
        "", "\0{\"mdPwd\":\"x\"}", "{\"mdPwd\":\"x\"}\0garbage", " \t\r\n", "\xef\xbb\xbf{\"mdPwd\":\"x\"}",
        "{\"mdPwd\":\"a\",\"mdPwd\":\"b\",\"timeEnabled\":true,\"timeUse\":1,\"timeUse\":2}",
        "{\"mdPwd\":\"\xff\xfe\xc0\xaf\"}", "{\"mdPwd\":\"\\ud800\"}", "{\"mdPwd\":\"a\\u0000b\"}",
        "{\"timeEnabled\":\"false\",\"timeUse\":\"30\"}", "{\"timeEnabled\":true}", "{\"timeEnabled\":0.0,\"timeUse\":5}",
        "{\"timeEnabled\":-0.0,\"timeUse\":5}", "{\"timeEnabled\":[],\"timeUse\":5}", "{\"timeEnabled\":{},\"timeUse\":5}",
        "{\"MDPWD\":\"x\",\"TimeEnabled\":true,\"timeuse\":5}", "/* only a comment */", "// {\"mdPwd\":\"x\"}",
    };
    for (const char* text : more) files.emplace_back(text);
    files.emplace_back(std::string("\0{\"mdPwd\":\"x\"}", 14));
    files.emplace_back(std::string("{\"mdPwd\":\"x\"}\0garbage", 21));

    uint64_t mismatches = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        for (Scope scope : kScopes) {
            if (!LoadCase(scope, FileSituation::Present, files[i], "fixed file " + std::to_string(i) + " " +
                          testing::PrintToString(files[i].substr(0, 80)),
                          [&] { desktop_testing::WriteKidSettings(files[i]); }))
                ++mismatches;
        }
    }
    std::printf("[settings] %zu fixed files x 3 scopes, mismatches %llu\n", files.size(),
                static_cast<unsigned long long>(mismatches));
    EXPECT_EQ(exceptions, 0u);
}

TEST_F(SettingsFuzz, PathThatCannotBeReadGivesTheDefaultAndTheHint) {
    const std::wstring path = desktop_testing::KidSettingsFile();
    for (Scope scope : kScopes) {
        LoadCase(scope, FileSituation::Missing, "", "nothing at the path", [] {
            desktop_testing::RemoveKidSettings();
        });
        LoadCase(scope, FileSituation::Unopenable, "", "a folder in place of the file", [&] {
            desktop_testing::RemoveKidSettings();
            CreateDirectoryW(path.c_str(), nullptr);
            ASSERT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
        });
        desktop_testing::RemoveKidSettings();
        {
            // Another handle is writing the file, as the browser does while it saves.
            const std::string bytes = R"({"mdPwd":"being-written","timeEnabled":true,"timeUse":1})";
            HANDLE writer = INVALID_HANDLE_VALUE;
            LoadCase(scope, FileSituation::Unopenable, bytes, "the file held open for writing", [&] {
                desktop_testing::WriteKidSettings(bytes);
                writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                ASSERT_NE(writer, INVALID_HANDLE_VALUE);
            });
            if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
            // Once the writer is gone the same file reads normally.
            LoadCase(scope, FileSituation::Present, bytes, "the same file after the writer closed",
                     [&] { desktop_testing::WriteKidSettings(bytes); });
        }
        {
            // A second reader does not stand in the way.
            const std::string bytes = R"({"mdPwd":"shared-read"})";
            HANDLE reader = INVALID_HANDLE_VALUE;
            LoadCase(scope, FileSituation::Present, bytes, "the file open by another reader", [&] {
                desktop_testing::WriteKidSettings(bytes);
                reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
                ASSERT_NE(reader, INVALID_HANDLE_VALUE);
            });
            if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
        }
    }
    EXPECT_EQ(exceptions, 0u);
}

// Load time grows with the file's size and not faster: from 64 KB to the largest size (1 MB,
// more in the long run) the cost per byte may rise by a generous factor of 8 at most; a
// quadratic loader would rise by the size ratio, 16 and more.
TEST_F(SettingsFuzz, LoadTimeGrowsLinearlyWithSize) {
    const size_t largest = static_cast<size_t>(EnvNumber("TAMSEL_FUZZ_LINEAR_MAX", 1u << 20));
    struct Shape {
        const char* name;
        std::string (*make)(size_t);
    };
    const Shape shapes[] = {
        {"blanks", [](size_t n) { return "{\"mdPwd\":\"x\"}" + std::string(n, ' '); }},
        {"members", [](size_t n) {
             std::string t = "{";
             for (size_t i = 0; t.size() < n; ++i) t += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
             return t + "\"mdPwd\":\"x\"}";
         }},
        {"array", [](size_t n) {
             std::string t = "{\"pad\":[";
             while (t.size() < n) t += "1.5,\"s\",null,[],";
             return t + "0],\"mdPwd\":\"x\"}";
         }},
        {"string", [](size_t n) { return "{\"mdPwd\":\"" + std::string(n, 'a') + "\"}"; }},
        {"deep-then-long", [](size_t n) { return std::string(900, '[') + std::string(n, ' ') + std::string(900, ']'); }},
    };
    for (const Shape& shape : shapes) {
        std::vector<std::pair<size_t, double>> costs;
        for (size_t size = 65536; size <= largest; size *= 4) {
            std::string bytes = shape.make(size);
            double best = 1e300;
            for (int run = 0; run < 3; ++run) {
                double micros = 0;
                LoadCase(Scope::All, FileSituation::Present, bytes, std::string(shape.name) + " " + std::to_string(size),
                         [&] { desktop_testing::WriteKidSettings(bytes); }, &micros);
                best = std::min(best, micros);
            }
            costs.emplace_back(bytes.size(), best);
            std::printf("[settings] %-15s %9zu bytes: %10.0f us, %.4f us/byte\n", shape.name, bytes.size(), best,
                        best / bytes.size());
        }
        ASSERT_GE(costs.size(), 2u);
        double first = costs.front().second / costs.front().first;
        double last = costs.back().second / costs.back().first;
        EXPECT_LE(last, 8 * first) << shape.name << ": cost per byte rose from " << first << " to " << last << " us";
    }
    EXPECT_EQ(exceptions, 0u);
}

}  // namespace
}  // namespace robustness
