// The headless runner under Node: the program sees the caller's environment variables, as natively.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
