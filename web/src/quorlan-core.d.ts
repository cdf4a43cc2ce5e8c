// The emscripten module web/build.sh puts into web/generated/.
declare module '*/quorlan_core.js' {
  // eslint-disable-next-line @typescript-eslint/no-explicit-any
  const createQuorlanCore: (options?: Record<string, unknown>) => Promise<any>;
  export default createQuorlanCore;
}
