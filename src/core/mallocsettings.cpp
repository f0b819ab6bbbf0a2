// jemalloc reads its settings from this string when the program first
// allocates. Pages it no longer uses go back to the system after a second
// instead of its default ten: the uniqueness sweep frees and allocates SAT
// solvers' clauses all the time, and with ten seconds of freed pages kept
// an advanced generation of a 250 × 250 noise picture peaked at 150 MiB
// (137 MiB with a second; returning and taking back the pages then costs
// it about 10 s of system time in 106).
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "dirty_decay_ms:1000";
}
