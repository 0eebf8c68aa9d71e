# Debian's hardening flags (fortify, stack protector, format checks, full RELRO and immediate
# binding) for every optimised build that is not instrumented, so the packaged programs are
# built as Debian builds its own. The build type keeps deciding optimisation and debug
# information.
option(VYL_HARDEN "Build with Debian's hardening flags (optimised builds only)" ON)

if(NOT VYL_HARDEN OR VYL_SANITIZE OR VYL_BUILD_FUZZ OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
        endif()
        separate_arguments(flags UNIX_COMMAND "${flags}")
        # Optimisation, debug information and path mapping stay the build type's.
        list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
        set(VYL_HARDENING_${kind} ${flags})
    endforeach()
else()
    # The same set as Debian 12's dpkg-buildflags gives on amd64.
    set(VYL_HARDENING_CPPFLAGS -Wdate-time -D_FORTIFY_SOURCE=2)
    set(VYL_HARDENING_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
    set(VYL_HARDENING_LDFLAGS -Wl,-z,relro -Wl,-z,now)
endif()

add_compile_options(${VYL_HARDENING_CPPFLAGS} ${VYL_HARDENING_CXXFLAGS})
add_link_options(${VYL_HARDENING_LDFLAGS})
list(JOIN VYL_HARDENING_CPPFLAGS " " shown)
foreach(kind CXXFLAGS LDFLAGS)
    list(JOIN VYL_HARDENING_${kind} " " more)
    string(APPEND shown " ${more}")
endforeach()
message(STATUS "Hardening: ${shown}")
