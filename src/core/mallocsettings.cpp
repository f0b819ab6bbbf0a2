// jemalloc reads its settings from this string when the program first
// allocates. Pages it no longer uses go back to the system after a quarter
// of a second instead of its default ten: the uniqueness sweep frees and
// allocates SAT solvers' clauses all the time, and the freed pages kept
// count in its peak. An advanced generation of a 250 × 250 noise picture
// peaked at 152 to 155 MiB with a second, 145 to 148 MiB with a quarter,
// for about 1 s more of system time in 40.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "dirty_decay_ms:250";
}
