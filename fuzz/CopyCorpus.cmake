# cmake -DFROM=<corpus> -DTO=<scratch> -P CopyCorpus.cmake
# Replaces TO with a copy of FROM in TO/corpus, and makes room for artifacts.
file(REMOVE_RECURSE "${TO}")
file(MAKE_DIRECTORY "${TO}")
file(COPY "${FROM}/" DESTINATION "${TO}/corpus")
