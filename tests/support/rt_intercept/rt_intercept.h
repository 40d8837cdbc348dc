// Watches the calling thread for the lock and wait functions a real-time
// thread must never call, by replacing them in the program that links it
// (a module loaded into the program calls the replacements too). The
// allocation functions are watched by alloc_count.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif
// Starts (1) or stops (0) counting on the calling thread; starting resets the counts.
void sondrel_rt_watch(int on);
// Calls seen while watching: locks taken or tried, and waits (condition
// variables, semaphores, futex waits, yields, sleeps).
long sondrel_rt_lock_calls(void);
long sondrel_rt_wait_calls(void);
// The name of the first function seen while watching, or null.
const char* sondrel_rt_first_call(void);
#ifdef __cplusplus
}
#endif
