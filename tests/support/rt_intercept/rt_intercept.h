// Watches the calling thread for the lock and wait functions a real-time
// thread must never call. Linux (rt_intercept.c): they are replaced in the
// program that links it, and a module loaded into the program calls the
// replacements too; the allocation functions are watched by alloc_count.
// Windows (rt_intercept_windows.cpp): starting a watch points the import
// tables of the program and of the modules loaded so far at counting
// replacements of the heap, lock and wait functions of the system.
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
// Heap calls seen while watching, where this watch sees them (Windows); 0
// where alloc_count does.
long sondrel_rt_heap_calls(void);
// The name of the first function seen while watching, or null.
const char* sondrel_rt_first_call(void);
// Takes and gives back a lock the way the platform's code takes one that the
// watch must see; returns the name the watch gives that call.
const char* sondrel_rt_take_a_lock(void);
#ifdef __cplusplus
}
#endif
