// The player used from two threads at once, as a view uses it: the engine's worker loops a
// short selection while the user-interface thread (this one) fires random commands.

#include "engine/video_player.h"
#include "platform/errors/exception.h"
#include "tests/graph/test_media.h"
#include "tests/row_name.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr REFERENCE_TIME kFrame = kClipFrameTime;
// Short, so that running loops several times a second.
constexpr REFERENCE_TIME kBegin = 10 * kFrame;
constexpr REFERENCE_TIME kEnd = 14 * kFrame;

class EndIgnored : public IPlayerListener {
public:
    void OnEndOfMedia(CVideoPlayer*) override { }
};

template <typename Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds limit = 5000ms)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

QString ShortClip(ClipFormat format)
{
    ClipRequest request = DefaultClip(format);
    request.frames = 50;
    request.audio = false;
    return TestClip(request);
}

// The player goes only once its worker has let go of it: a worker that is still busy when
// asked to stop (here: waiting for the graph another thread holds) is waited for.
TEST(PlayerMonitor, StopWaitsForAWorkerBusyLongerThanAHandshake)
{
    const QString clip = ShortClip(ClipFormat::Mp4H264);
    ASSERT_FALSE(clip.isEmpty());
    EndIgnored listener;
    auto player = std::make_unique<CVideoPlayer>();
    player->StartMonitor(&listener);
    player->Open(clip);

    std::atomic<bool> holding = false;
    std::atomic<bool> released = false;
    std::thread holder([&] {
        const auto held = player->Graph().Hold();
        holding = true;
        std::this_thread::sleep_for(4000ms);
        released = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return holding.load(); }));
    // On its way out the worker gives the events back to the graph, which it must wait for.
    player->StopMonitor();
    EXPECT_TRUE(released) << "StopMonitor returned while its worker still ran";
    holder.join();
    player.reset();
}

// Aborts the process when one command does not come back in time: a deadlock fails the
// run with the command that hung instead of hanging it.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
            while (!m_done) {
                std::this_thread::sleep_for(50ms);
                const auto started = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_started.load()));
                if (m_command && std::chrono::steady_clock::now() - started > limit) {
                    std::fprintf(stderr, "'%s' did not return within %lld s\n", m_command.load(), (long long)limit.count());
                    std::abort();
                }
            }
        })
    {
    }
    ~Watchdog()
    {
        m_done = true;
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Begin(const char* command)
    {
        m_started = std::chrono::steady_clock::now().time_since_epoch().count();
        m_command = command;
    }
    void End() { m_command = nullptr; }

private:
    std::atomic<bool> m_done = false;
    std::atomic<const char*> m_command = nullptr;
    std::atomic<std::chrono::steady_clock::rep> m_started = 0;
    std::thread m_thread;
};

enum class Command { Run, Pause, Stop, StopAndRewind, Seek, StepForward, StepBack, Deinterlace, Open };

struct CommandRow {
    Command command;
    const char* name;
    int weight; // how often it comes, against the others
};

// Mostly the cheap commands a user repeats; the ones that rebuild the graph now and then.
constexpr CommandRow kCommands[] = {
    { Command::Run, "Run", 20 },
    { Command::Pause, "Pause", 20 },
    { Command::Stop, "Stop", 6 },
    { Command::StopAndRewind, "StopAndRewind", 4 },
    { Command::Seek, "Seek", 20 },
    { Command::StepForward, "StepForward", 6 },
    { Command::StepBack, "StepBack", 6 },
    { Command::Deinterlace, "Deinterlace", 3 },
    { Command::Open, "Open", 1 },
};

struct StressRow {
    const char* name;
    ClipFormat format;
    bool stopPositions; // false: the graph refuses them and the worker polls the end mark
};

class PlayerUnderFire : public ::testing::TestWithParam<StressRow> {
protected:
    void SetUp() override
    {
        m_clip = ShortClip(GetParam().format);
        ASSERT_FALSE(m_clip.isEmpty());
        m_player.SetVideoWindow(&m_owner);
        m_player.StartMonitor(&m_listener);
        m_player.SetContinuous(true);
        m_player.Graph().RefuseStopPositions(!GetParam().stopPositions);
        OpenWithSelection();
    }
    void TearDown() override
    {
        m_player.Close();
        m_player.StopMonitor();
    }

    void OpenWithSelection()
    {
        m_player.Open(m_clip);
        ASSERT_TRUE(m_player.SetSelection(kBegin, kEnd));
    }

    void Execute(Command command)
    {
        switch (command) {
        case Command::Run:
            m_player.Run();
            break;
        case Command::Pause:
            m_player.Pause();
            break;
        case Command::Stop:
            m_player.Stop();
            break;
        case Command::StopAndRewind:
            m_player.StopAndRewind();
            break;
        case Command::Seek:
            m_player.SeekTo(std::uniform_int_distribution<REFERENCE_TIME>(0, 50 * kFrame)(m_random), true);
            break;
        case Command::StepForward:
            m_player.StepFrame(1, true);
            break;
        case Command::StepBack:
            m_player.StepFrame(-1, true);
            break;
        case Command::Deinterlace:
            EXPECT_TRUE(m_player.SetDeinterlace(!m_player.IsDeinterlace()));
            break;
        case Command::Open:
            OpenWithSelection();
            break;
        }
    }

    const CommandRow& Pick()
    {
        static const int total = [] {
            int sum = 0;
            for (const CommandRow& row : kCommands)
                sum += row.weight;
            return sum;
        }();
        int ticket = std::uniform_int_distribution<int>(0, total - 1)(m_random);
        for (const CommandRow& row : kCommands) {
            if (ticket < row.weight)
                return row;
            ticket -= row.weight;
        }
        return kCommands[0];
    }

    // The state asked for last is the graph's after the worker has had time to loop.
    void ExpectState(const CommandRow& last)
    {
        int expected = kStatePaused;
        if (last.command == Command::Run)
            expected = kStateRunning;
        else if (last.command == Command::Stop || last.command == Command::StopAndRewind)
            expected = kStateStopped;
        std::this_thread::sleep_for(300ms);
        m_player.Graph().WaitForState();
        EXPECT_EQ(m_player.Graph().GetState(), expected) << "after " << last.name;
        EXPECT_EQ(m_player.GetState(), expected) << "after " << last.name;
        if (expected == kStateRunning) {
            const REFERENCE_TIME position = m_player.GetPosition();
            EXPECT_GE(position, kBegin - kFrame) << "running inside the selection";
            EXPECT_LE(position, kEnd + 3 * kFrame) << "running inside the selection";
        }
    }

    static std::chrono::seconds Duration()
    {
        const int seconds = qEnvironmentVariableIntValue("BRANTLOW_STRESS_SECONDS");
        return std::chrono::seconds(seconds > 0 ? seconds : 5);
    }

    QString m_clip;
    QWidget m_owner;
    EndIgnored m_listener;
    CVideoPlayer m_player;
    std::mt19937 m_random;
};

// No command is lost and none hangs: every hundred commands, and at the end, a state asked
// for is the one the graph keeps while the worker goes on looping.
TEST_P(PlayerUnderFire, KeepsTheStateAskedForLastWhileTheWorkerLoops)
{
    const unsigned seed = qEnvironmentVariableIsSet("BRANTLOW_STRESS_SEED") ? unsigned(qEnvironmentVariableIntValue("BRANTLOW_STRESS_SEED"))
                                                                             : std::random_device()();
    m_random.seed(seed);
    SCOPED_TRACE(testing::Message() << "BRANTLOW_STRESS_SEED=" << seed);
    Watchdog watchdog(60s);
    constexpr CommandRow kCheckpoints[] = { kCommands[0], kCommands[1], kCommands[2] };

    const auto until = std::chrono::steady_clock::now() + Duration();
    int commands = 0;
    for (; std::chrono::steady_clock::now() < until && !HasFailure(); ++commands) {
        const CommandRow& row = Pick();
        watchdog.Begin(row.name);
        try {
            Execute(row.command);
        } catch (const CComException& e) {
            ADD_FAILURE() << row.name << " threw " << std::hex << e.Error();
        }
        watchdog.End();
        if (commands % 100 == 99) {
            const CommandRow& checkpoint = kCheckpoints[commands / 100 % 3];
            watchdog.Begin(checkpoint.name);
            m_player.SeekTo(kBegin + 2 * kFrame, true);
            Execute(checkpoint.command);
            ExpectState(checkpoint);
            watchdog.End();
        }
    }
    std::printf("%d commands\n", commands);

    // Running goes on looping inside the selection.
    m_player.SeekTo(kBegin, true);
    m_player.Run();
    EXPECT_TRUE(WaitUntil([&] { return m_player.GetPosition() >= kEnd - kFrame; }));
    EXPECT_TRUE(WaitUntil([&] { return m_player.GetPosition() < kEnd - 2 * kFrame; })) << "looped back";
    const CommandRow& last = kCommands[std::uniform_int_distribution<int>(0, 2)(m_random)];
    Execute(last.command);
    ExpectState(last);
}

INSTANTIATE_TEST_SUITE_P(Graphs, PlayerUnderFire,
                         ::testing::Values(StressRow { "Mp4StopPositions", ClipFormat::Mp4H264, true },
                                           StressRow { "Mp4Polled", ClipFormat::Mp4H264, false },
                                           StressRow { "MpegPsDropping", ClipFormat::MpegPs, true }),
                         RowName());

} // namespace
