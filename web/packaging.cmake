# The web page's .zip beside the other packages:
#   polygon-checker-VERSION-web.zip  (polygon-checker-VERSION-web/index.html
#                                     and polygon-checker.js)
# For cmake/packaging.cmake to include before include(CPack). The page comes
# from a second build of this source tree with the `web` preset's settings
# (Emscripten), made as part of this build in PROJECT_BINARY_DIR/web, without
# this machine's compiler flags (CHECKER_CROSS_BUILD_ENV); CPack
# copies its .zip to the package directory once it has made its own packages.

include(ExternalProject)
set(_web_package_build ${PROJECT_BINARY_DIR}/web)
set(_web_package_zip ${_web_package_build}/polygon-checker-${PROJECT_VERSION}-web.zip)
ExternalProject_Add(web_page
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${_web_package_build}
  CONFIGURE_COMMAND ${CHECKER_CROSS_BUILD_ENV}
                    ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> --preset web
                    -DCHECKER_WEB_TESTS=OFF -DCHECKER_WEB_SITE_DIR=<BINARY_DIR>/site
  # Its own four jobs, and this build's dates for the .zip's mtimes.
  BUILD_COMMAND ${CHECKER_SUB_BUILD_ENV}
                ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel 4 --target web_zip
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

set(_web_package_copy ${PROJECT_BINARY_DIR}/cpack_web_zip.cmake)
file(CONFIGURE OUTPUT ${_web_package_copy} @ONLY CONTENT [[
file(COPY "@_web_package_zip@" DESTINATION "${CPACK_PACKAGE_DIRECTORY}")
]])
list(APPEND CPACK_POST_BUILD_SCRIPTS ${_web_package_copy})
