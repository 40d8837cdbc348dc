// Replacements of the lock and wait functions that count calls on a watched
// thread and then forward to the C library's own (found once at load time).
#define _GNU_SOURCE
#include "rt_intercept.h"

#include <dlfcn.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <stdarg.h>
#include <stddef.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// The replacements must be visible to the modules the program loads.
#pragma GCC visibility push(default)

static _Thread_local int watching;
// Shared by all threads, unlike the watching flag, so they are read and written atomically.
static long lockCalls;
static long waitCalls;
static const char* firstCall;

// Switches watching for the calling thread only. Switching on starts the counts over, also for any
// other thread being watched; switching off leaves them in place, so they can be read afterwards.
void sondrel_rt_watch(int on) {
  if (on) {
    __atomic_store_n(&lockCalls, 0, __ATOMIC_RELAXED);
    __atomic_store_n(&waitCalls, 0, __ATOMIC_RELAXED);
    __atomic_store_n(&firstCall, NULL, __ATOMIC_RELAXED);
  }
  watching = on;
}
long sondrel_rt_lock_calls(void) { return __atomic_load_n(&lockCalls, __ATOMIC_RELAXED); }
long sondrel_rt_wait_calls(void) { return __atomic_load_n(&waitCalls, __ATOMIC_RELAXED); }
const char* sondrel_rt_first_call(void) { return __atomic_load_n(&firstCall, __ATOMIC_RELAXED); }
// No heap function is replaced here, so this is a constant and not a measurement.
long sondrel_rt_heap_calls(void) { return 0; }

// Runs inside the lock functions themselves, so it uses atomics and takes no lock, which would
// lead back into a replacement. On an unwatched thread it does no more than test the flag.
static void seen(long* counter, const char* name) {
  if (!watching) return;
  __atomic_fetch_add(counter, 1, __ATOMIC_RELAXED);
  const char* none = NULL;
  // Stores the name only while firstCall is still null, so later calls cannot overwrite it. A
  // watched pthread_mutex_lock followed by sem_wait gives one lock call, one wait call and
  // "pthread_mutex_lock" as the first. The names are string literals, so the pointer stays valid.
  __atomic_compare_exchange_n(&firstCall, &none, name, 0, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
}

// Every watched function once: its counter, result type, name, parameters
// and the arguments that forward them.
#define WATCHED_FUNCTIONS(X)                                                                      \
  X(lockCalls, int, pthread_mutex_lock, (pthread_mutex_t * m), (m))                               \
  X(lockCalls, int, pthread_mutex_trylock, (pthread_mutex_t * m), (m))                            \
  X(lockCalls, int, pthread_mutex_timedlock, (pthread_mutex_t * m, const struct timespec* t),     \
    (m, t))                                                                                       \
  X(lockCalls, int, pthread_mutex_clocklock,                                                      \
    (pthread_mutex_t * m, clockid_t c, const struct timespec* t), (m, c, t))                      \
  X(lockCalls, int, pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))                           \
  X(lockCalls, int, pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))                           \
  X(lockCalls, int, pthread_rwlock_tryrdlock, (pthread_rwlock_t * l), (l))                        \
  X(lockCalls, int, pthread_rwlock_trywrlock, (pthread_rwlock_t * l), (l))                        \
  X(lockCalls, int, pthread_rwlock_timedrdlock, (pthread_rwlock_t * l, const struct timespec* t), \
    (l, t))                                                                                       \
  X(lockCalls, int, pthread_rwlock_timedwrlock, (pthread_rwlock_t * l, const struct timespec* t), \
    (l, t))                                                                                       \
  X(lockCalls, int, pthread_rwlock_clockrdlock,                                                   \
    (pthread_rwlock_t * l, clockid_t c, const struct timespec* t), (l, c, t))                     \
  X(lockCalls, int, pthread_rwlock_clockwrlock,                                                   \
    (pthread_rwlock_t * l, clockid_t c, const struct timespec* t), (l, c, t))                     \
  X(lockCalls, int, pthread_spin_lock, (pthread_spinlock_t * l), (l))                             \
  X(waitCalls, int, pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t * m), (c, m))         \
  X(waitCalls, int, pthread_cond_timedwait,                                                       \
    (pthread_cond_t * c, pthread_mutex_t * m, const struct timespec* t), (c, m, t))               \
  X(waitCalls, int, pthread_cond_clockwait,                                                       \
    (pthread_cond_t * c, pthread_mutex_t * m, clockid_t k, const struct timespec* t),             \
    (c, m, k, t))                                                                                 \
  X(waitCalls, int, sem_wait, (sem_t * s), (s))                                                   \
  X(waitCalls, int, sem_timedwait, (sem_t * s, const struct timespec* t), (s, t))                 \
  X(waitCalls, int, sem_clockwait, (sem_t * s, clockid_t c, const struct timespec* t), (s, c, t)) \
  X(waitCalls, int, sched_yield, (void), ())                                                      \
  X(waitCalls, int, nanosleep, (const struct timespec* t, struct timespec* rest), (t, rest))      \
  X(waitCalls, int, clock_nanosleep,                                                              \
    (clockid_t c, int flags, const struct timespec* t, struct timespec* rest),                    \
    (c, flags, t, rest))                                                                          \
  X(waitCalls, int, usleep, (useconds_t us), (us))                                                \
  X(waitCalls, unsigned int, sleep, (unsigned int s), (s))

// Each replacement counts the call and forwards to the C library's function.
#define DEFINE_WATCHED(counter, ret, name, params, args) \
  static __typeof__(name)* real_##name;                  \
  ret name params {                                      \
    seen(&counter, #name);                               \
    return real_##name args;                             \
  }
// For sem_wait this yields the pointer real_sem_wait and a function sem_wait(sem_t * s) that calls
// seen(&waitCalls, "sem_wait") and returns real_sem_wait(s). The parameters in the list must match
// the system header, whose declaration is in view here.
WATCHED_FUNCTIONS(DEFINE_WATCHED)
static __typeof__(syscall)* real_syscall;

// Looked up once before main, so no lookup runs while watching; through
// memcpy, as ISO C has no conversion from an object to a function pointer.
#define RESOLVE(name)                           \
  do {                                          \
    void* found = dlsym(RTLD_NEXT, #name);      \
    memcpy(&real_##name, &found, sizeof found); \
  } while (0);
#define RESOLVE_WATCHED(counter, ret, name, params, args) RESOLVE(name)
// The real_ pointers are null until this has run, and a replacement called before that would jump
// to null. Priority 101 is the earliest not reserved for the implementation, so it runs ahead of
// the program's ordinary constructors.
__attribute__((constructor(101))) static void resolveReal(void) {
  // Uses the same list as the definitions, so a function added there gets its lookup too. syscall
  // is variadic and has its own replacement, so it is resolved separately.
  WATCHED_FUNCTIONS(RESOLVE_WATCHED)
  RESOLVE(syscall)
}

// std::atomic waits and C++20 semaphores wait on a futex through syscall.
long syscall(long number, ...) {
  va_list args;
  va_start(args, number);
  // A Linux system call takes at most six arguments after its number, so passing on six covers
  // them all.
  long a[6];
  for (int i = 0; i < 6; ++i) a[i] = va_arg(args, long);
  va_end(args);
  if (number == SYS_futex) {
    // The second futex argument holds the operation together with flag bits, which the mask
    // removes. A private wait is 128 and becomes 0, FUTEX_WAIT; a private bitset wait on the
    // realtime clock is 9 + 128 + 256 = 393 and becomes 9, FUTEX_WAIT_BITSET.
    int op = (int)a[1] & FUTEX_CMD_MASK;
    // Wakes and other futex operations are forwarded uncounted. A wait counts when it is
    // requested, even if the kernel returns at once because the value has already changed.
    if (op == FUTEX_WAIT || op == FUTEX_WAIT_BITSET) seen(&waitCalls, "futex wait");
  }
  // The C library's function sets errno on failure, and nothing runs after it here that could
  // change it.
  return real_syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

// As std::mutex takes one: pthread_mutex_lock.
const char* sondrel_rt_take_a_lock(void) {
  static pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  // Goes through the replacement above, so on a watched thread it adds one to lockCalls, and
  // firstCall becomes the name returned below if nothing was recorded before. The unlock is not in
  // the watched list and adds nothing.
  pthread_mutex_lock(&mutex);
  pthread_mutex_unlock(&mutex);
  return "pthread_mutex_lock";
}

#pragma GCC visibility pop
