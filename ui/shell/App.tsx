import { hasNativeHost } from '../platform';

export const readyStatus = 'Ready · Connect target or load capture to begin';

export default function App() {
  return (
    <main className="workbench" data-native-host={hasNativeHost() ? 'true' : 'false'}>
      <h1 className="workbench__title">Korvane</h1>
      <p className="workbench__status" role="status">
        {readyStatus}
      </p>
    </main>
  );
}
