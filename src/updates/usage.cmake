# Usage statistics: the monthly counters, their state file, batches and the worker that sends them.
# Included by this folder's CMakeLists.txt into nuvero_updates (sources and dependencies below).
set(NUVERO_USAGE_SERVER_URL "" CACHE STRING
    "Base address of the usage backend; empty: nothing is counted for sending and nothing is sent")
set(NUVERO_USAGE_SOURCES
  usage_metrics.h usage_metrics.cpp
  usage_preference.h usage_preference.cpp
  usage_backend.h usage_backend.cpp
  usage_state.h usage_state.cpp
  usage_batch.h usage_batch.cpp
  usage_analytics.h usage_analytics.cpp
  usage_worker.h usage_worker.cpp)
set(NUVERO_USAGE_DEPS nuvero_store nuvero_model nuvero_shell Qt6::Core Qt6::Network)
set_source_files_properties(usage_backend.cpp PROPERTIES
  COMPILE_DEFINITIONS NUVERO_USAGE_SERVER_URL="${NUVERO_USAGE_SERVER_URL}")
