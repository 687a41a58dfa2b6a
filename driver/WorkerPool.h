// Worker processes that evaluate the blocks of a simulation (tolvane --jobs N).
// The workers are forked when a simulation begins, so each sees the script's
// state as it is at the call, and are gone when it ends, however it ends.
// What a worker's evaluation of a point shows (console lines, library
// reports, the output of programs it runs, its run-time error or a fatal
// library error) is recorded there and replayed here when the simulation
// takes that point's value, so the transcript is that of the sequential run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "reliability/PointEvaluator.h"

class WorkerPool final : public PointEvaluator {
public:
    // jobs >= 2.
    explicit WorkerPool(int jobs);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void begin(Fnc& G, int dim) override;
    void end() override;
    int blockSize(long long remaining) override;
    void evaluate(Fnc& G, const dVector* rows, int count) override;
    double take(int k) override;

    // Kills every worker of every pool at once; safe from a signal-watching
    // thread while the run is stopped there for good.
    static void KillAll();

private:
    struct Point {
        double value;
        int32_t status, code;
        uint32_t opsOffset, opsLength;
    };
    struct Chunk {
        int first = 0, count = 0;
        int worker = -1;
        bool done = false;
        std::string payload;
        std::vector<Point> points;
    };
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        int chunk = -1;  // the chunk in its hands, -1 when idle
        bool lost = false;
        std::string inbox;
    };

    void startWorkers(Fnc& G, int dim);
    [[noreturn]] void runWorker(int job, int fd, Fnc& G, int dim);
    void stopWorkers();
    void dispatch();
    bool pump();
    void receive(Worker& w);
    void finishChunk(Worker& w);
    void replay(const Chunk& c, const Point& p);
    [[noreturn]] void workerLost();

    int size;
    int depth = 0;
    int dimension = 0;
    std::vector<Worker> workers;
    // The block in hand.
    const dVector* rows = nullptr;
    std::vector<Chunk> chunks;
    int nextChunk = 0;
    // Points in the next block (see blockSize).
    int blockPoints = 1;
    std::chrono::steady_clock::time_point blockStart;
    std::vector<double> outbox;
};
