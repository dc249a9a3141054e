// On a developer's machine a suite that cannot run is skipped with its reason. Under CI it is a
// failure instead: a machine that lacks Chromium, Xvfb, the command-line tool or the build must
// not pass by running nothing. Throwing while the test file loads fails that file with the reason
// as its message.
export function failUnderCI(reason) {
  if (reason && /^(true|1)$/i.test(process.env.CI ?? '')) throw new Error(`CI=true and this suite cannot run: ${reason}`);
  return reason;
}
