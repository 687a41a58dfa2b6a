#include "driver/WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Console.h"
#include "base/Diagnostics.h"
#include "base/Errors.h"
#include "base/Host.h"
#include "base/RunControl.h"

namespace {

// The most points one chunk carries.
constexpr int MAX_CHUNK = 8192;

// How a worker's evaluation of a point ended.
enum PointStatus : int32_t {
    POINT_VALUE = 0,
    POINT_ERROR = 1,  // the error it threw is the last operation
    POINT_EXIT = 2,   // code: the status exit ended the process with
};

// What an evaluation showed, in the order it showed it.
enum OpKind : char {
    OP_APPEND = 'a',
    OP_LINE = 'l',
    OP_END_LINE = 'e',
    OP_STDOUT = 'o',
    OP_STDERR = 'r',
    OP_ERROR_REPORT = 'E',
    OP_WARNING_REPORT = 'W',
    OP_ERROR_LINES = 'x',  // the host's error stream
    OP_THROWN = 't',       // an InterpreterError, field by field
};

// ---------------------------------------------------------------- transport

bool readAll(int fd, void* data, size_t n)
{
    char* p = static_cast<char*>(data);
    while (n > 0) {
        ssize_t r = read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// MSG_NOSIGNAL: a peer that is gone gives an error here, not SIGPIPE.
bool sendAll(int fd, const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t r = send(fd, p, n, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

template <class T>
void put(std::string& s, const T& v)
{
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T>
T get(const std::string& s, size_t at)
{
    T v;
    memcpy(&v, s.data() + at, sizeof v);
    return v;
}

void putText(std::string& s, const std::string& text)
{
    put(s, static_cast<uint32_t>(text.size()));
    s.append(text);
}

std::string getText(const std::string& s, size_t& at)
{
    uint32_t n = get<uint32_t>(s, at);
    std::string text = s.substr(at + 4, n);
    at += 4 + n;
    return text;
}

// An error thrown in a worker travels whole, to be thrown again here.
std::string encodeError(const InterpreterError& e)
{
    std::string s;
    put(s, static_cast<int32_t>(e.kind));
    put(s, static_cast<int32_t>(e.code));
    put(s, static_cast<int32_t>(e.line));
    put(s, static_cast<int32_t>(e.column));
    put(s, static_cast<int32_t>(e.characterColumn));
    putText(s, e.message);
    putText(s, e.where);
    putText(s, e.excerpt);
    putText(s, e.explanation);
    return s;
}

InterpreterError decodeError(const std::string& s)
{
    InterpreterError e(static_cast<ErrorKind>(get<int32_t>(s, 0)), get<int32_t>(s, 4), get<int32_t>(s, 8),
                       "");
    e.column = get<int32_t>(s, 12);
    e.characterColumn = get<int32_t>(s, 16);
    size_t at = 20;
    e.message = getText(s, at);
    e.where = getText(s, at);
    e.excerpt = getText(s, at);
    e.explanation = getText(s, at);
    return e;
}

// The live workers of every pool, for KillAll: a fixed table that a
// signal-watching thread may read while the run thread changes it.
constexpr int MAX_WORKERS = 1024;
std::atomic<pid_t> liveWorkers[MAX_WORKERS];

void registerWorker(pid_t pid)
{
    for (auto& slot : liveWorkers) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) return;
    }
}

void unregisterWorker(pid_t pid)
{
    for (auto& slot : liveWorkers) {
        pid_t p = pid;
        if (slot.compare_exchange_strong(p, 0)) return;
    }
}

// A worker is the leader of its own process group, so the programs its limit
// state runs go with it, and Ctrl+C at the terminal reaches only the main
// process, which stops the simulation at the end of the block.
void killGroup(pid_t pid)
{
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
}

// ---------------------------------------------------------------- worker side

// Records everything an evaluation shows. Standard output and standard error
// are files in memory; they are read whenever the console is written to, so
// the output of a program run through system stays in its place among the
// console lines.
class Recorder final : public Host, public Diagnostics {
public:
    Recorder()
    {
        outFd = capture(STDOUT_FILENO, "tolvane-stdout");
        errFd = capture(STDERR_FILENO, "tolvane-stderr");
        setvbuf(stdout, nullptr, _IOFBF, 1 << 20);
        setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
    }

    std::string ops;

    void AppendToLine(const char* text) override { add(OP_APPEND, text); }
    void AppendLine(const char* text) override { add(OP_LINE, text); }
    void EndLine() override { add(OP_END_LINE, ""); }
    void WriteError(const char* text) override { add(OP_ERROR_LINES, text); }
    // A worker has no one to ask: it reads the end of input.
    void ReadLine(char* buffer) override
    {
        buffer[0] = '\0';
        add(OP_LINE, "");
    }
    void report(Severity severity, const char* text) override
    {
        add(severity == Severity::Error ? OP_ERROR_REPORT : OP_WARNING_REPORT, text);
    }

    void thrown(const InterpreterError& e)
    {
        collect();
        std::string bytes = encodeError(e);
        addBytes(OP_THROWN, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    // Moves what reached the two streams since the last look into ops.
    // Looking costs system calls, so a point that wrote nothing there (no
    // bytes in the streams' buffers, which hold a point's worth of output,
    // and no command run) is not looked at: a cheap limit state stays cheap.
    void collect()
    {
        long long commands = CommandsRun();
        if (__fpending(stdout) == 0 && __fpending(stderr) == 0 && commands == commandsSeen) return;
        commandsSeen = commands;
        fflush(stdout);
        fflush(stderr);
        drain(outFd, OP_STDOUT);
        drain(errFd, OP_STDERR);
    }

private:
    static int capture(int target, const char* name)
    {
        int fd = memfd_create(name, 0);
        if (fd < 0) return -1;
        dup2(fd, target);
        close(fd);
        return target;
    }

    void drain(int fd, OpKind kind)
    {
        if (fd < 0) return;
        off_t end = lseek(fd, 0, SEEK_CUR);
        if (end <= 0) return;
        std::string bytes(static_cast<size_t>(end), '\0');
        ssize_t got = pread(fd, bytes.data(), bytes.size(), 0);
        if (got > 0) addBytes(kind, bytes.data(), static_cast<uint32_t>(got));
        if (ftruncate(fd, 0) != 0) return;
        lseek(fd, 0, SEEK_SET);
    }

    void add(OpKind kind, const char* text)
    {
        collect();
        addBytes(kind, text, static_cast<uint32_t>(strlen(text)));
    }

    void addBytes(OpKind kind, const char* bytes, uint32_t n)
    {
        ops.push_back(kind);
        put(ops, n);
        ops.append(bytes, n);
    }

    int outFd = -1, errFd = -1;
    long long commandsSeen = 0;
};

// The worker's reply to one chunk: a header (points, payload bytes) and, per
// point, value, status, code and the recorded operations.
struct Reply {
    std::string payload;
    uint32_t points = 0;

    void add(double value, int32_t status, int32_t code, const std::string& ops)
    {
        put(payload, value);
        put(payload, status);
        put(payload, code);
        put(payload, static_cast<uint32_t>(ops.size()));
        payload.append(ops);
        ++points;
    }
    bool send(int fd) const
    {
        uint32_t header[2] = {points, static_cast<uint32_t>(payload.size())};
        return sendAll(fd, header, sizeof header) && sendAll(fd, payload.data(), payload.size());
    }
};

// What the exit hook needs when a fatal library error ends the worker inside
// an evaluation.
struct WorkerState {
    Recorder* recorder = nullptr;
    Reply* reply = nullptr;
    int fd = -1;
    bool evaluating = false;
};
WorkerState workerState;

void workerExit(int status, void*)
{
    WorkerState& s = workerState;
    if (s.evaluating && s.recorder && s.reply) {
        s.recorder->collect();
        s.reply->add(0.0, POINT_EXIT, status, s.recorder->ops);
        s.reply->send(s.fd);
    }
    _exit(status);
}

}  // namespace

// ---------------------------------------------------------------- pool

WorkerPool::WorkerPool(int jobs, int first) : size(jobs), firstJob(first) {}

WorkerPool::~WorkerPool()
{
    stopWorkers();
}

void WorkerPool::KillAll()
{
    for (auto& slot : liveWorkers) {
        pid_t pid = slot.load();
        if (pid > 0) killGroup(pid);
    }
}

void WorkerPool::begin(Fnc& G, int dim)
{
    if (depth++ > 0) return;
    dimension = dim;
    startWorkers(G, dim);
    blockPoints = static_cast<int>(workers.size());
}

void WorkerPool::end()
{
    if (--depth > 0) return;
    stopWorkers();
    chunks.clear();
    rows = nullptr;
}

void WorkerPool::startWorkers(Fnc& G, int dim)
{
    // Whatever is buffered would otherwise be written again by every worker.
    fflush(nullptr);
    workers.assign(static_cast<size_t>(size), Worker{});
    pid_t parent = getpid();
    for (int j = 0; j < size; ++j) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            workers.resize(static_cast<size_t>(j));
            break;
        }
        pid_t pid = fork();
        if (pid == 0) {
            close(pair[0]);
            // Only this worker's end stays open here, so that every other
            // worker sees the end of its requests when the pool lets go.
            for (int i = 0; i < j; ++i) close(workers[static_cast<size_t>(i)].fd);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(0);
            runWorker(firstJob + j, pair[1], G, dim);
        }
        close(pair[1]);
        if (pid < 0) {
            close(pair[0]);
            workers.resize(static_cast<size_t>(j));
            break;
        }
        setpgid(pid, pid);
        registerWorker(pid);
        workers[static_cast<size_t>(j)].pid = pid;
        workers[static_cast<size_t>(j)].fd = pair[0];
    }
    if (workers.empty())
        RuntimeErrorText(UNIMPLEMENTED_RUNTIME_FEATURE, "Simulation workers cannot be started");
}

void WorkerPool::runWorker(int job, int fd, Fnc& G, int dim)
{
    setpgid(0, 0);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    SetCurrentJob(job);
    char text[16];
    snprintf(text, sizeof text, "%d", job);
    setenv("TOLVANE_JOB", text, 1);
    static Recorder recorder;
    TheConsole.SetHost(&recorder);
    InstallDiagnostics(&recorder);
    // A simulation inside the limit state runs here, one point at a time.
    InstallPointEvaluator(nullptr);
    static Reply reply;
    workerState = {&recorder, &reply, fd, false};
    on_exit(workerExit, nullptr);
    std::vector<double> request;
    dVector x(dim);
    for (;;) {
        uint32_t count;
        if (!readAll(fd, &count, sizeof count)) break;
        request.resize(static_cast<size_t>(count) * static_cast<size_t>(dim));
        if (!readAll(fd, request.data(), request.size() * sizeof(double))) break;
        reply.payload.clear();
        reply.points = 0;
        bool failed = false;
        for (uint32_t k = 0; k < count && !failed; ++k) {
            memcpy(x.data, request.data() + static_cast<size_t>(k) * dim, sizeof(double) * dim);
            recorder.ops.clear();
            int32_t status = POINT_VALUE, code = 0;
            double value = 0.0;
            workerState.evaluating = true;
            try {
                value = G.fnc(x);
            } catch (const InterpreterError& e) {
                status = POINT_ERROR;
                recorder.thrown(e);
            }
            workerState.evaluating = false;
            recorder.collect();
            reply.add(value, status, code, recorder.ops);
            // After an error the worker's interpreter state is that of an
            // ended run: it evaluates nothing more.
            failed = status != POINT_VALUE;
        }
        if (!reply.send(fd) || failed) break;
    }
    // Script files the limit state left open keep what it wrote.
    fflush(nullptr);
    _exit(0);
}

void WorkerPool::stopWorkers()
{
    for (Worker& w : workers) {
        if (w.chunk >= 0 && !w.lost) killGroup(w.pid);
        if (w.fd >= 0) close(w.fd);
        w.fd = -1;
    }
    for (Worker& w : workers) {
        if (w.pid <= 0) continue;
        int status;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        unregisterWorker(w.pid);
        w.pid = -1;
    }
    workers.clear();
}

// The first block gives each worker one point, so an expensive limit state
// is stopped by Ctrl+C after one evaluation; blocks then double while they
// take less than a twentieth of a second, so that a cheap limit state travels
// in chunks large enough to pay for the transfer. A block holds up to four
// chunks per worker, so that a slow chunk does not leave the others idle.
int WorkerPool::blockSize(long long remaining)
{
    return static_cast<int>(blockPoints < remaining ? blockPoints : remaining);
}

void WorkerPool::evaluate(Fnc&, const dVector* r, int count)
{
    auto now = std::chrono::steady_clock::now();
    int most = MAX_CHUNK * 4 * static_cast<int>(workers.size());
    if (!chunks.empty()) {
        double seconds = std::chrono::duration<double>(now - blockStart).count();
        if (seconds < 0.05 && blockPoints < most) blockPoints *= 2;
    }
    blockStart = now;
    // Every chunk of the last block was taken (a block left early ends the
    // simulation); a reply still on its way is waited for all the same.
    for (Worker& w : workers) {
        while (w.chunk >= 0 && !w.lost) receive(w);
    }
    rows = r;
    int pieces = 4 * static_cast<int>(workers.size());
    if (pieces > count) pieces = count;
    int per = (count + pieces - 1) / pieces;
    chunks.clear();
    for (int first = 0; first < count; first += per) {
        Chunk c;
        c.first = first;
        c.count = first + per <= count ? per : count - first;
        chunks.push_back(std::move(c));
    }
    nextChunk = 0;
    dispatch();
}

// Hands the next chunks to the idle workers.
void WorkerPool::dispatch()
{
    for (size_t j = 0; j < workers.size() && nextChunk < static_cast<int>(chunks.size()); ++j) {
        Worker& w = workers[j];
        if (w.chunk >= 0 || w.lost) continue;
        Chunk& c = chunks[static_cast<size_t>(nextChunk)];
        outbox.resize(static_cast<size_t>(c.count) * static_cast<size_t>(dimension));
        for (int k = 0; k < c.count; ++k)
            memcpy(outbox.data() + static_cast<size_t>(k) * dimension, rows[c.first + k].data,
                   sizeof(double) * dimension);
        uint32_t n = static_cast<uint32_t>(c.count);
        w.chunk = nextChunk;
        c.worker = static_cast<int>(j);
        ++nextChunk;
        // A worker that is gone keeps its chunk, empty: the simulation learns
        // of it only if it comes to that chunk.
        if (!sendAll(w.fd, &n, sizeof n) || !sendAll(w.fd, outbox.data(), outbox.size() * sizeof(double))) {
            w.lost = true;
            w.inbox.clear();
            finishChunk(w);
        }
    }
}

// Waits until some busy worker has sent something and takes it in; false
// when no worker is busy.
bool WorkerPool::pump()
{
    std::vector<pollfd> fds;
    std::vector<size_t> owners;
    for (size_t j = 0; j < workers.size(); ++j) {
        Worker& w = workers[j];
        if (w.chunk < 0 || w.lost) continue;
        fds.push_back({w.fd, POLLIN, 0});
        owners.push_back(j);
    }
    if (fds.empty()) return false;
    while (poll(fds.data(), fds.size(), -1) < 0) {
        if (errno != EINTR) return false;
    }
    for (size_t i = 0; i < fds.size(); ++i)
        if (fds[i].revents) receive(workers[owners[i]]);
    dispatch();
    return true;
}

// Reads what the worker has sent; a whole reply finishes its chunk.
void WorkerPool::receive(Worker& w)
{
    char buffer[65536];
    ssize_t r = read(w.fd, buffer, sizeof buffer);
    if (r < 0 && errno == EINTR) return;
    if (r <= 0) {
        w.lost = true;
        finishChunk(w);
        return;
    }
    w.inbox.append(buffer, static_cast<size_t>(r));
    if (w.inbox.size() < 8) return;
    uint32_t bytes = get<uint32_t>(w.inbox, 4);
    if (w.inbox.size() < 8 + static_cast<size_t>(bytes)) return;
    finishChunk(w);
}

// The chunk in the worker's hands is complete, or as complete as it will get.
void WorkerPool::finishChunk(Worker& w)
{
    if (w.chunk < 0) return;
    size_t index = static_cast<size_t>(w.chunk);
    w.chunk = -1;
    if (index >= chunks.size()) {  // a chunk of an abandoned block
        w.inbox.clear();
        return;
    }
    Chunk& c = chunks[index];
    c.done = true;
    if (w.inbox.size() >= 8) {
        uint32_t points = get<uint32_t>(w.inbox, 0);
        c.payload.assign(w.inbox, 8, std::string::npos);
        ParseRecords(c.payload, points, c.points);
        // A worker that sent an error or its exit is done.
        if (!c.points.empty() && c.points.back().status != POINT_VALUE) w.lost = true;
    }
    w.inbox.clear();
}

double WorkerPool::take(int k)
{
    int per = chunks.empty() ? 1 : chunks[0].count;
    Chunk& c = chunks[static_cast<size_t>(k / per)];
    while (!c.done) {
        if (!pump() && !c.done) workerLost();
    }
    size_t at = static_cast<size_t>(k - c.first);
    if (at >= c.points.size()) workerLost();
    return TakeRecord(c.payload, c.points[at]);
}

void WorkerPool::EvaluateRecords(Fnc& G, const dVector* r, int count, std::string& records)
{
    records.clear();
    if (count < 1) return;
    evaluate(G, r, count);
    for (Chunk& c : chunks) {
        while (!c.done) {
            if (!pump() && !c.done) return;
        }
        records.append(c.payload, 0,
                       c.points.empty() ? 0 : c.points.back().opsOffset + c.points.back().opsLength);
        if (static_cast<int>(c.points.size()) < c.count || c.points.back().status != POINT_VALUE) return;
    }
}

void WorkerPool::ParseRecords(const std::string& payload, size_t most, std::vector<Point>& points)
{
    size_t at = 0;
    for (size_t taken = 0; taken < most && at + 20 <= payload.size(); ++taken) {
        Point p;
        p.value = get<double>(payload, at);
        p.status = get<int32_t>(payload, at + 8);
        p.code = get<int32_t>(payload, at + 12);
        p.opsLength = get<uint32_t>(payload, at + 16);
        p.opsOffset = static_cast<uint32_t>(at + 20);
        if (p.opsOffset + p.opsLength > payload.size()) break;
        at = p.opsOffset + p.opsLength;
        points.push_back(p);
    }
}

double WorkerPool::TakeRecord(const std::string& payload, const Point& p)
{
    if (p.opsLength) replay(payload, p);
    if (p.status == POINT_VALUE) return p.value;
    // An error was thrown by the replay; what is left is an exit inside the
    // evaluation, which ends this process as it would have ended the
    // sequential run.
    KillAll();
    fflush(nullptr);
    exit(p.code);
}

void WorkerPool::replay(const std::string& payload, const Point& p)
{
    Host* host = TheConsole.GetHost();
    // A copy of the run that only follows the one that shows it writes nothing.
    bool quiet = IsQuietReplica();
    size_t at = p.opsOffset, end = p.opsOffset + p.opsLength;
    std::string text;
    while (at + 5 <= end) {
        char kind = payload[at];
        uint32_t n = get<uint32_t>(payload, at + 1);
        text.assign(payload, at + 5, n);
        at += 5 + n;
        switch (kind) {
            case OP_APPEND:
                if (host) host->AppendToLine(text.c_str());
                break;
            case OP_LINE:
                if (host) host->AppendLine(text.c_str());
                break;
            case OP_END_LINE:
                if (host) host->EndLine();
                break;
            case OP_STDOUT:
                if (!quiet) fwrite(text.data(), 1, text.size(), stdout);
                break;
            case OP_STDERR:
                if (quiet) break;
                fflush(stdout);
                fwrite(text.data(), 1, text.size(), stderr);
                break;
            case OP_ERROR_REPORT:
                CurrentDiagnostics().report(Severity::Error, text.c_str());
                break;
            case OP_WARNING_REPORT:
                CurrentDiagnostics().report(Severity::Warning, text.c_str());
                break;
            case OP_ERROR_LINES:
                if (host) host->WriteError(text.c_str());
                break;
            case OP_THROWN:
                throw decodeError(text);
            default:
                break;
        }
    }
}

void WorkerPool::workerLost()
{
    stopWorkers();
    RuntimeErrorText(UNIMPLEMENTED_RUNTIME_FEATURE, "Simulation worker ended unexpectedly");
}
