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
    // jobs >= 1 workers, numbered from first for job().
    explicit WorkerPool(int jobs, int first = 1);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void begin(Fnc& G, int dim) override;
    void end() override;
    int blockSize(long long remaining) override;
    void evaluate(Fnc& G, const dVector* rows, int count) override;
    double take(int k) override;

    // What a worker sent for one point: its record in a reply's payload is
    // value, status, code, the length of its operations and the operations.
    struct Point {
        double value;
        int32_t status, code;
        uint32_t opsOffset, opsLength;
    };
    // Evaluates rows[0 .. count-1] (between begin and end) and gives their
    // records in order, up to and including the first that is not a value;
    // short of count when a worker was lost.
    void EvaluateRecords(Fnc& G, const dVector* rows, int count, std::string& records);
    // Up to most points of records, appended to points in order.
    static void ParseRecords(const std::string& records, size_t most, std::vector<Point>& points);
    // Shows what the evaluation of p showed and gives its value, or throws
    // its error.
    static double TakeRecord(const std::string& records, const Point& p);

    // Kills every worker of every pool at once; safe from a signal-watching
    // thread while the run is stopped there for good.
    static void KillAll();

private:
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
    static void replay(const std::string& records, const Point& p);
    [[noreturn]] void workerLost();

    int size, firstJob;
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
