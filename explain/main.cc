// explain's entry point: takes the arguments, runs the reports, exits with
// their status.

#include "explain/explain.h"

int main(int argc, char** argv) {
  return checker::explain::ExplainMain(argc, argv);
}
