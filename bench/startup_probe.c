/* A host program that only loads libbroma.so: its main starts when the
   dynamic loader and every constructor are done, and prints the monotonic
   clock in nanoseconds then. */
#include <stdio.h>
#include <time.h>

int main(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  printf("%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
  return 0;
}
