// Clang's thread-safety annotations, which let the compiler check who may
// touch what (-Wthread-safety): a member GUARDED_BY a mutex is touched only
// with it held, a function that REQUIRES a capability is called only with it,
// one that EXCLUDES it only without. Other compilers see nothing.

#ifndef CHECKER_THREAD_ANNOTATIONS_H_
#define CHECKER_THREAD_ANNOTATIONS_H_

#if defined(__clang__)
#define CHECKER_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define CHECKER_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(name) CHECKER_THREAD_ANNOTATION(capability(name))
#define SCOPED_CAPABILITY CHECKER_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) CHECKER_THREAD_ANNOTATION(guarded_by(x))
#define REQUIRES(...) CHECKER_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) CHECKER_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) CHECKER_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) CHECKER_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) CHECKER_THREAD_ANNOTATION(assert_capability(x))
#define NO_THREAD_SAFETY_ANALYSIS CHECKER_THREAD_ANNOTATION(no_thread_safety_analysis)

#endif  // CHECKER_THREAD_ANNOTATIONS_H_
